# The menus made with their content are entries of the interface pack: the advanced
# conversations' chapter menu (content/conversations.cmake) 367, the beginner grammar lesson
# menu (content/abc_grammar.cmake) 366. They are listed here, after the list of what the pack
# is made from was begun (interface.cmake) and before the pack is made (interface_pack.cmake).
if(DEFINED lumora_conversation_menu AND DEFINED LUMORA_INTERFACE_DIR)
  list(APPEND lumora_interface_pictures ${lumora_conversation_menu})
endif()
if(DEFINED lumora_abc_grammar_menu AND DEFINED LUMORA_INTERFACE_DIR)
  list(APPEND lumora_interface_pictures ${lumora_abc_grammar_menu})
endif()
