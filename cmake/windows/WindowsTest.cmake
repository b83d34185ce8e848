# The Windows zip, built by ./package-windows.sh and run under Wine against this build's title
# screen (tests/e2e_windows.sh). Included from the tests of the top-level CMakeLists.txt.
option(VELKARON_WINDOWS "Build the Windows zip and test it under Wine" ON)
if(VELKARON_WINDOWS)
  add_test(NAME e2e_windows COMMAND ${PROJECT_SOURCE_DIR}/tests/e2e_windows.sh $<TARGET_FILE:velkaron>
    ${CMAKE_CURRENT_BINARY_DIR})
  # The first run builds the libraries from source as well (several minutes on two cores).
  # The simulator verifies the replay the Windows build keeps.
  set_tests_properties(e2e_windows PROPERTIES TIMEOUT 1500 LABELS e2e
    ENVIRONMENT "VELKARON_SIM=$<TARGET_FILE:velkaron-sim>")
else()
  add_test(NAME e2e_windows COMMAND sh -c "echo 'e2e_windows: skipped: the Windows build is off (VELKARON_WINDOWS=OFF)'; exit 77")
  set_tests_properties(e2e_windows PROPERTIES SKIP_RETURN_CODE 77 LABELS e2e)
endif()
