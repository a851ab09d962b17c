# Fails unless the module is read-only after relocation and bound at load
# (linked with -z relro -z now): a GNU_RELRO segment, and BIND_NOW or NOW in
# its dynamic section.
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} -W -l -d ${MODULE} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${MODULE}")
endif()
set(missing "")
if(NOT out MATCHES "GNU_RELRO")
  list(APPEND missing "no GNU_RELRO segment (-z relro)")
endif()
if(NOT out MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW" AND NOT out MATCHES "\\(FLAGS_1\\)[^\n]*NOW")
  list(APPEND missing "not bound at load (-z now)")
endif()
if(missing)
  list(JOIN missing "; " missing)
  message(FATAL_ERROR "${MODULE}: ${missing}")
endif()
