# Runs the fuzz runner on the planted fault and checks that it fails, with
# the sanitizer's stack and the input in hex.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DFUZZER=${FUZZER} -DSEEDER=${SEEDER} -DRUNS=1000 -DWORK=${WORK}
          -P ${RUNNER}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(status EQUAL 0)
  message(FATAL_ERROR "the run of a target with a finding passed")
endif()
foreach(expected "heap-buffer-overflow" "#0 0x[0-9a-f]+ in LLVMFuzzerTestOneInput"
                 "input that failed: [^\n]* \\(6 bytes\\)" "0x0: 46 41 55 4c 54 21 \n"
                 "replay: [^\n]*planted_fault ")
  if(NOT out MATCHES "${expected}")
    message(FATAL_ERROR "the report lacks ${expected}")
  endif()
endforeach()
