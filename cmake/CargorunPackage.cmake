# `cmake --install` puts the engine and game libraries, their headers (found as "engine/...", "player/...", as in
# the build) and a package, so that an outside tool writes find_package(cargorun) and links cargorun::engine.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/cargorun)

# Exported as cargorun::<name>: each engine module (cargorun::math, ..., cargorun::render_gl for render/gl), the
# whole engine as cargorun::engine, the main mode as cargorun::game, the self-contained features by their folders.
set(package_targets cargorun_engine)
set_target_properties(cargorun_engine PROPERTIES EXPORT_NAME engine)
foreach(module math core time input store mesh scene assets physics tween render canvas render_gl audio haptics
               platform)
    set_target_properties(cargorun_${module} PROPERTIES EXPORT_NAME ${module})
    list(APPEND package_targets cargorun_${module})
endforeach()
foreach(library game slicing deform shooter devtools)
    set_target_properties(cargorun_${library} PROPERTIES EXPORT_NAME ${library})
    list(APPEND package_targets cargorun_${library})
endforeach()
# Private to the libraries, exported only because static libraries carry their links: the warning flags (which
# reach no outside compile), stb's include folder and Bullet, whose libraries the package's config finds again.
set_target_properties(cargorun_warnings PROPERTIES EXPORT_NAME warnings)
set_target_properties(cargorun_bullet PROPERTIES EXPORT_NAME bullet)
set_target_properties(cargorun_stb PROPERTIES EXPORT_NAME stb)

install(TARGETS ${package_targets} cargorun_warnings cargorun_bullet cargorun_stb EXPORT cargorunTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(folder engine player collect progress ui slicing deform shooter devtools)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
            FILES_MATCHING PATTERN "*.h")
endforeach()
# The shipped assets, which the installed libraries hand their users as CARGORUN_ASSETS_DIR.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CARGORUN_INSTALL_ASSETS_DIR})

install(EXPORT cargorunTargets NAMESPACE cargorun:: DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/cargorunConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/cargorunConfig.cmake INSTALL_DESTINATION ${package_dir}
                              PATH_VARS CARGORUN_INSTALL_ASSETS_DIR)
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cargorunConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cargorunConfig.cmake ${PROJECT_BINARY_DIR}/cargorunConfigVersion.cmake
        DESTINATION ${package_dir})
