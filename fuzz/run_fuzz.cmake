# Runs a fuzz target for a fixed number of inputs over a fresh seed corpus.
# A finding fails the run: libFuzzer reports it with its stack, and the input
# that caused it is printed here in hex as well, with the command that
# replays it.
#   cmake -DFUZZER=target -DWORK=folder -DRUNS=n [-DSEEDER=generator] -P run_fuzz.cmake
get_filename_component(name ${FUZZER} NAME)
set(corpus ${WORK}/${name})  # generators tell the targets apart by the folder's name
set(findings ${WORK}/findings)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${corpus} ${findings})

if(SEEDER)
  execute_process(COMMAND ${SEEDER} ${corpus} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SEEDER} could not write the seed corpus (${status})")
  endif()
endif()

execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -rss_limit_mb=2048 -timeout=60 -print_final_stats=1
          -artifact_prefix=${findings}/ ${corpus}
  RESULT_VARIABLE status)
if(status EQUAL 0)
  return()
endif()

set(shown 4096)
file(GLOB inputs ${findings}/*)
foreach(input ${inputs})
  file(SIZE ${input} size)
  file(READ ${input} hex LIMIT ${shown} HEX)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(dump "")
  string(LENGTH "${hex}" length)
  foreach(at RANGE 0 ${length} 96)
    string(SUBSTRING "${hex}" ${at} 96 line)
    if(line)
      math(EXPR offset "${at} / 3" OUTPUT_FORMAT HEXADECIMAL)
      string(APPEND dump "  ${offset}: ${line}\n")
    endif()
  endforeach()
  set(cut "")
  if(size GREATER shown)
    set(cut ", the first ${shown} shown")
  endif()
  message("input that failed: ${input} (${size} bytes${cut})\n${dump}"
          "replay: ${FUZZER} ${input}")
endforeach()
if(NOT inputs)
  message("no input was saved in ${findings}")
endif()
message(FATAL_ERROR "${name} failed (${status})")
