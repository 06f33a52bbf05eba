target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(${name} PRIVATE stompvault_shell stompvault_dsp stompvault_ironsway)
