cmake_minimum_required(VERSION 3.25)
# The link check on a small tree: each wrong link stops the configure with
# its fault named, the clean tree configures.
# cmake -DWORK=<folder> -P self_test.cmake
set(cases
  "none|0|"
  "peer|1|orblex_text links orblex_screen: a peer layer"
  "above|1|orblex_platform links orblex_text: a layer above"
  "test_above|1|test_text_strings links orblex_compile_window: a layer above"
  "support_peer|1|orblex_test_support_text links orblex_test_support_screen: a peer layer")
set(failed 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 fault)
  list(GET case 1 want_failure)
  list(GET case 2 want_text)
  file(REMOVE_RECURSE ${WORK}/${fault})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${WORK}/${fault} -DFAULT=${fault}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(failure 0)
  if(NOT code EQUAL 0)
    set(failure 1)
  endif()
  if(NOT failure EQUAL want_failure)
    message("SELF-TEST FAILED: ${fault}: configure ${code}\n${out}${err}")
    math(EXPR failed "${failed} + 1")
  elseif(want_failure AND NOT err MATCHES "${want_text}")
    message("SELF-TEST FAILED: ${fault}: the fault is not named\n${err}")
    math(EXPR failed "${failed} + 1")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "self-test failed")
endif()
message("self-test passed")
