# Stands in for a browser-build test whose tool is missing: it fails and
# says what to install.
message(FATAL_ERROR "${WHAT}")
