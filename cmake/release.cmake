# What the shipped program carries beside its code: icon, version information.
configure_file(${PROJECT_SOURCE_DIR}/assets/version.rc.in ${PROJECT_BINARY_DIR}/version.rc @ONLY)
target_sources(capture PRIVATE ${PROJECT_SOURCE_DIR}/assets/icon.rc ${PROJECT_BINARY_DIR}/version.rc)

