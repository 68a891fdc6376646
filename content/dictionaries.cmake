# The dictionaries: StartUp/EVDic.oda from content/dictionary_ev (IPA and sounds by espeak-ng
# and lame), StartUp/EEDic.oda from the WordNet database with its licence beside it, and in
# StartUp/Data the first sound pack, the picture pack from content/dictionary_pictures (with
# its word-order index StartUp/Illustrations.idx) and the manifest of their sizes. Each step
# runs only when its inputs changed; the speech step (the slow one) only when the list of head
# words changed, not when a meaning did.
if(TARGET lumora_dictbuild)
  find_program(LUMORA_ESPEAK espeak-ng)
  find_program(LUMORA_LAME lame)
  set(LUMORA_WORDNET_DIR /usr/share/wordnet CACHE PATH "The WordNet database files")
  set(dict_bin ${CMAKE_CURRENT_BINARY_DIR}/dictionaries)
  set(dict_data ${LUMORA_STARTUP_DIR}/Data)
  set(dict_env ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen)
  # The template the views show the entries through (interface pack entries 320 and 323): the
  # entries are stored without format tables of their own.
  set(dict_template ${CMAKE_CURRENT_LIST_DIR}/dictionary_templates/notes_template.txt)
  file(GLOB dict_ev_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev/*.txt)
  file(GLOB dict_pictures CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/dictionary_pictures/*.svg)
  set(dict_outputs)

  # The pack's word-order index goes beside the program data; the browser copies it into Data.
  add_custom_command(OUTPUT ${dict_data}/Illustrations.oda ${LUMORA_STARTUP_DIR}/Illustrations.idx
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dict_bin} ${dict_data}
    COMMAND ${dict_env} $<TARGET_FILE:lumora_dictbuild> pictures --pictures ${CMAKE_CURRENT_LIST_DIR}/dictionary_pictures
            --ev ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev
            --table ${dict_bin}/Illustrations.odf --archive ${dict_data}/Illustrations.oda
            --index ${LUMORA_STARTUP_DIR}/Illustrations.idx
    DEPENDS lumora_dictbuild ${dict_pictures} ${dict_ev_sources} ${CMAKE_CURRENT_LIST_DIR}/dictionary_pictures/categories.txt
    COMMENT "Dictionary pictures: Illustrations.oda"
    VERBATIM)
  set(dict_packs ${dict_data}/Illustrations.oda)
  list(APPEND dict_outputs ${LUMORA_STARTUP_DIR}/Illustrations.idx)

  if(LUMORA_ESPEAK AND LUMORA_LAME)
    # The word list is rewritten only when it changed, so the speech step keeps its sounds.
    add_custom_command(OUTPUT ${dict_bin}/words.stamp
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dict_bin}
      COMMAND ${dict_env} $<TARGET_FILE:lumora_dictbuild> words --ev ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev --out ${dict_bin}/words.new
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dict_bin}/words.new ${dict_bin}/words.txt
      COMMAND ${CMAKE_COMMAND} -E touch ${dict_bin}/words.stamp
      DEPENDS lumora_dictbuild ${dict_ev_sources}
      BYPRODUCTS ${dict_bin}/words.txt
      COMMENT "Dictionary head words"
      VERBATIM)
    add_custom_command(OUTPUT ${dict_bin}/speech/ipa.txt
      COMMAND bash ${PROJECT_SOURCE_DIR}/tools/dictbuild/speak.sh ${dict_bin}/words.txt ${dict_bin}/speech
      DEPENDS ${dict_bin}/words.stamp ${PROJECT_SOURCE_DIR}/tools/dictbuild/speak.sh
      COMMENT "Dictionary sounds and IPA (espeak-ng, lame)"
      VERBATIM)
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/EVDic.oda ${dict_data}/EDS01.oda
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dict_data}
      COMMAND ${dict_env} $<TARGET_FILE:lumora_dictbuild> ev --ev ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev
              --speech ${dict_bin}/speech --pictures ${CMAKE_CURRENT_LIST_DIR}/dictionary_pictures
              --template ${dict_template} --table ${dict_bin}/EVDic.odf --archive ${LUMORA_STARTUP_DIR}/EVDic.oda
              --pack ${dict_bin}/EDS01.odf --pack-archive ${dict_data}/EDS01.oda
      DEPENDS lumora_dictbuild ${dict_ev_sources} ${dict_pictures} ${dict_bin}/speech/ipa.txt ${dict_template}
      COMMENT "Dictionary: EVDic.oda and EDS01.oda"
      VERBATIM)
    list(APPEND dict_outputs ${LUMORA_STARTUP_DIR}/EVDic.oda)
    list(APPEND dict_packs ${dict_data}/EDS01.oda)
  else()
    message(WARNING "espeak-ng or lame is missing (scripts/setup.sh installs them): no English-Vietnamese dictionary")
  endif()

  # The Vietnamese-English table: the English-Vietnamese meanings turned round, the commoner
  # English words first after WordNet's sense counts (when WordNet is there).
  set(ve_counts)
  set(ve_counts_dep)
  if(EXISTS ${LUMORA_WORDNET_DIR}/cntlist.rev)
    set(ve_counts --wordnet ${LUMORA_WORDNET_DIR})
    set(ve_counts_dep ${LUMORA_WORDNET_DIR}/cntlist.rev)
  endif()
  add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/VEDic.oda
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dict_bin}
    COMMAND ${dict_env} $<TARGET_FILE:lumora_dictbuild> ve --ev ${CMAKE_CURRENT_LIST_DIR}/dictionary_ev ${ve_counts}
            --table ${dict_bin}/VEDic.odf --archive ${LUMORA_STARTUP_DIR}/VEDic.oda
    DEPENDS lumora_dictbuild ${dict_ev_sources} ${ve_counts_dep}
    COMMENT "Dictionary: VEDic.oda"
    VERBATIM)
  list(APPEND dict_outputs ${LUMORA_STARTUP_DIR}/VEDic.oda)
  if(TARGET lumora_docbuild)
    # Its template: the formats the entry texts name.
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/VEDic.itf
      COMMAND ${dict_env} $<TARGET_FILE:lumora_docbuild> --source ${CMAKE_CURRENT_LIST_DIR}/dictionary_ve/VEDic_template.txt
              --out ${LUMORA_STARTUP_DIR}/VEDic.itf
      DEPENDS lumora_docbuild ${CMAKE_CURRENT_LIST_DIR}/dictionary_ve/VEDic_template.txt
      COMMENT "Dictionary: VEDic.itf"
      VERBATIM)
    list(APPEND dict_outputs ${LUMORA_STARTUP_DIR}/VEDic.itf)
  endif()

  if(EXISTS ${LUMORA_WORDNET_DIR}/data.noun)
    add_custom_command(OUTPUT ${LUMORA_STARTUP_DIR}/EEDic.oda ${LUMORA_STARTUP_DIR}/EEDic.licence.txt
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dict_bin}
      COMMAND ${dict_env} $<TARGET_FILE:lumora_dictbuild> ee --wordnet ${LUMORA_WORDNET_DIR} --template ${dict_template}
              --table ${dict_bin}/EEDic.odf --archive ${LUMORA_STARTUP_DIR}/EEDic.oda
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/dictionary_ee/LICENCE.txt ${LUMORA_STARTUP_DIR}/EEDic.licence.txt
      DEPENDS lumora_dictbuild ${LUMORA_WORDNET_DIR}/data.noun ${CMAKE_CURRENT_LIST_DIR}/dictionary_ee/LICENCE.txt ${dict_template}
      COMMENT "Dictionary: EEDic.oda from WordNet"
      VERBATIM)
    list(APPEND dict_outputs ${LUMORA_STARTUP_DIR}/EEDic.oda)
  else()
    message(WARNING "WordNet is missing (scripts/setup.sh installs wordnet-base): no English-English dictionary")
  endif()

  add_custom_command(OUTPUT ${dict_data}/Packs.manifest
    COMMAND ${dict_env} $<TARGET_FILE:lumora_dictbuild> manifest --out ${dict_data}/Packs.manifest ${dict_packs}
    DEPENDS lumora_dictbuild ${dict_packs}
    COMMENT "Dictionary packs: Packs.manifest"
    VERBATIM)
  add_custom_target(dictionary_data DEPENDS ${dict_outputs} ${dict_data}/Packs.manifest)
  add_dependencies(program_data dictionary_data)
endif()
