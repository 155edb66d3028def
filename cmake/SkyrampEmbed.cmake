# skyramp_embed_file(TARGET FILE FUNCTION): compiles FILE into TARGET as the bytes that
# `std::string_view sr::FUNCTION()` returns, regenerated whenever FILE changes. For assets the
# game must have even when its assets folder is damaged or missing.
set(SKYRAMP_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake)

function(skyramp_embed_file target file function)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${function}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DFUNCTION=${function}
            -P ${SKYRAMP_EMBED_SCRIPT}
    DEPENDS ${file} ${SKYRAMP_EMBED_SCRIPT}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
