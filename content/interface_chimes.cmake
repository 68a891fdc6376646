# The interface pack's sounds: lumora_chimebuild writes the chimes of content/interface_sounds.txt
# as WAV files into the interface folder, where the interface pack takes them by name as data
# entries (content/interface_pack.txt: 354 success.wav, 355 wrong.wav, 359 repeat.wav,
# 328 gamepop.wav, 352 buzz.wav). Included after interface.cmake (which starts the list of what the pack is
# made from) and before interface_pack.cmake.
if(TARGET lumora_chimebuild AND DEFINED LUMORA_INTERFACE_DIR)
  set(chime_source ${CMAKE_CURRENT_LIST_DIR}/interface_sounds.txt)
  set(chime_outputs)
  foreach(name success wrong repeat gamepop buzz)
    list(APPEND chime_outputs ${LUMORA_INTERFACE_DIR}/${name}.wav)
  endforeach()
  add_custom_command(OUTPUT ${chime_outputs}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:lumora_chimebuild> ${chime_source} ${LUMORA_INTERFACE_DIR}
    DEPENDS lumora_chimebuild ${chime_source}
    COMMENT "Interface sounds"
    VERBATIM)
  list(APPEND lumora_interface_pictures ${chime_outputs})
endif()
