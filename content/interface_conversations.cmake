# The advanced conversations' chapter menu (made by content/conversations.cmake) is entry 367
# of the interface pack: listed here, after the list of what the pack is made from was begun
# (interface.cmake) and before the pack is made (interface_pack.cmake).
if(DEFINED lumora_conversation_menu AND DEFINED LUMORA_INTERFACE_DIR)
  list(APPEND lumora_interface_pictures ${lumora_conversation_menu})
endif()
