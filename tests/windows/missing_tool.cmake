# Stands in for a Windows test whose tool is missing: it fails and says what
# to install.
message(FATAL_ERROR "${WHAT}")
