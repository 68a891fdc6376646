# The reading module's built-in books, from content/books/<code>.txt (tools/bookbuild: the
# source format is described there and in content/books/README.txt), laid out as the content
# server offers them in <server>/QRTApps/LumoraXT/Books: the list "Books.list" (one line a book,
# in the order of the file names) and, for every book, "<code>.oda", "<code>.jpg",
# "<code>_tb.jpg" and "<code>.pfd". Audio books are spoken by espeak-ng and encoded by lame (the
# sounds are kept in books/speech and made again only when a sentence changes); the King James
# book's verses come from the installed text through its reader program "bible".
find_program(LUMORA_ESPEAK espeak-ng)
find_program(LUMORA_LAME lame)
find_program(LUMORA_BIBLE bible)
if(TARGET lumora_bookbuild AND LUMORA_ESPEAK AND LUMORA_LAME)
  set(books_src ${CMAKE_CURRENT_LIST_DIR}/books)
  set(books_bin ${CMAKE_CURRENT_BINARY_DIR}/books)
  set(books_server ${LUMORA_SERVER_DIR}/QRTApps/LumoraXT/Books)
  file(GLOB books_sources CONFIGURE_DEPENDS ${books_src}/*.txt)
  list(FILTER books_sources EXCLUDE REGEX "/README\\.txt$")
  list(SORT books_sources)
  # Without the reader program the books that take their text from it are left out.
  if(NOT LUMORA_BIBLE)
    foreach(source ${books_sources})
      file(STRINGS ${source} verses REGEX "^@bible ")
      if(verses)
        list(REMOVE_ITEM books_sources ${source})
        message(WARNING "bible is missing (scripts/setup.sh installs it): no book ${source}")
      endif()
    endforeach()
  endif()
  set(books_out ${books_server}/Books.list)
  foreach(source ${books_sources})
    get_filename_component(code ${source} NAME_WE)
    foreach(suffix .oda .jpg _tb.jpg .pfd)
      list(APPEND books_out ${books_server}/${code}${suffix})
    endforeach()
  endforeach()
  add_custom_command(OUTPUT ${books_out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:lumora_bookbuild> --out ${books_server} --work ${books_bin}/work
            --cache ${books_bin}/speech ${books_sources}
    DEPENDS lumora_bookbuild ${books_sources}
    COMMENT "Books: the built-in books and the server's Books/Books.list (espeak-ng, lame, bible)"
    VERBATIM)
  add_custom_target(lumora_books DEPENDS ${books_out})
  add_dependencies(program_data lumora_books)
else()
  message(WARNING "espeak-ng or lame is missing (scripts/setup.sh installs them): no built-in books")
endif()
