# Configures the project afresh with ARGS and checks the outcome: with
# EXPECT, a failure naming "install the Debian package EXPECT" (and
# -DOPTION=OFF when OPTION is given); without it, success.
#   cmake -DSOURCE=dir -DSCRATCH=dir -DGENERATOR=name -DARGS=a,b [-DEXPECT=package]
#         [-DOPTION=option] -P check_configure.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" ARGS "${ARGS}")
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -G ${GENERATOR} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE ${SCRATCH})
string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")  # messages wrap their lines

if(NOT EXPECT)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring with ${ARGS} failed: ${out}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "configuring with ${ARGS} passed")
endif()
if(NOT out MATCHES "install the Debian package ${EXPECT} ")
  message(FATAL_ERROR "the message names no ${EXPECT}: ${out}")
endif()
if(OPTION AND NOT out MATCHES "-D${OPTION}=OFF")
  message(FATAL_ERROR "the message names no -D${OPTION}=OFF: ${out}")
endif()
