# The exam tests' question banks and exam designs, from content/qa (the sources' form:
# content/qa/README.txt):
#   StartUp/QA_A.oda, QA_B.oda, QA_C.oda    the banks of levels A, B and C (QA_A.txt ...)
#   StartUp/Exams/<design>.qaf               the designs of designs.txt
#   <server>/QAs/<stem>.zip, QAs/LMQAList.list   the same designs as the server's exam packs
# Rebuilt only when a source (or the builder) changes; nothing here needs the network.
if(TARGET lumora_qabuild)
  set(qa_src ${CMAKE_CURRENT_LIST_DIR}/qa)
  set(qa_bin ${CMAKE_CURRENT_BINARY_DIR}/qa)
  set(qa_server ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT)
  file(GLOB qa_sources CONFIGURE_DEPENDS ${qa_src}/*.txt)
  set(qa_out ${LUMORA_STARTUP_DIR}/QA_A.oda ${LUMORA_STARTUP_DIR}/QA_B.oda ${LUMORA_STARTUP_DIR}/QA_C.oda
      ${qa_server}/QAs/LMQAList.list)
  add_custom_command(OUTPUT ${qa_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_qabuild> --source ${qa_src} --work ${qa_bin}
            --out ${LUMORA_STARTUP_DIR} --server ${qa_server}
    DEPENDS lumora_qabuild ${qa_sources}
    COMMENT "Program data: QA_A.oda, QA_B.oda, QA_C.oda and the exam designs (also on the content server)"
    VERBATIM)
  add_custom_target(lumora_qa_banks DEPENDS ${qa_out})
  add_dependencies(program_data lumora_qa_banks)
endif()
