# The program installed the Linux way, and its Debian package (scripts/paquete makes it):
#   bin/dravolt, bin/dravolt-ajustes
#   share/dravolt/db/                the SQL of both databases, the security definitions and the
#                                    print template sources, read at the first start
#   share/dravolt/scripts/setup      the PostgreSQL server and workstation steps
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1, share/doc/dravolt
# The program finds share/dravolt from its own place (platform/instalacion.h). Nothing of an
# installation's data lives under the prefix: databases, settings and the log stay in the home.
include(GNUInstallDirs)

set(DRAVOLT_ID uy.dravolt.Dravolt)
set(DRAVOLT_PAQUETE ${CMAKE_SOURCE_DIR}/paquete)
set(DRAVOLT_GENERADOS ${CMAKE_BINARY_DIR}/paquete)

install(TARGETS dravolt dravolt-ajustes RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY db/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dravolt/db)
install(PROGRAMS scripts/setup DESTINATION ${CMAKE_INSTALL_DATADIR}/dravolt/scripts)
install(FILES ${DRAVOLT_PAQUETE}/${DRAVOLT_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DRAVOLT_GENERADOS}/${DRAVOLT_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DRAVOLT_PAQUETE}/dravolt.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${DRAVOLT_PAQUETE}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dravolt)

# Made at build time (target archivos_escritorio): the icon at the usual sizes, drawn from the
# SVG, and the man pages and the changelog compressed as Debian wants them.
set(DRAVOLT_ARCHIVOS_GENERADOS)
find_program(DRAVOLT_RSVG rsvg-convert)
if(DRAVOLT_RSVG)
    foreach(lado 16 22 24 32 48 64 128 256)
        set(carpeta ${DRAVOLT_GENERADOS}/icons/${lado}x${lado})
        add_custom_command(OUTPUT ${carpeta}/dravolt.png
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${carpeta}
                           COMMAND ${DRAVOLT_RSVG} -w ${lado} -h ${lado} -o ${carpeta}/dravolt.png ${DRAVOLT_PAQUETE}/dravolt.svg
                           DEPENDS ${DRAVOLT_PAQUETE}/dravolt.svg VERBATIM)
        list(APPEND DRAVOLT_ARCHIVOS_GENERADOS ${carpeta}/dravolt.png)
        install(FILES ${carpeta}/dravolt.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps)
    endforeach()
else()
    message(STATUS "Sin rsvg-convert (paquete librsvg2-bin): el icono del programa se instala solo en SVG")
endif()
find_program(DRAVOLT_GZIP gzip REQUIRED)
# The man pages name the version being built (their source says @PROJECT_VERSION@).
foreach(pagina dravolt.1 dravolt-ajustes.1)
    configure_file(${DRAVOLT_PAQUETE}/${pagina} ${DRAVOLT_GENERADOS}/fuente/${pagina} @ONLY)
endforeach()
foreach(par "fuente/dravolt.1:man/man1" "fuente/dravolt-ajustes.1:man/man1" "fuente/changelog:doc/dravolt")
    string(REPLACE ":" ";" par "${par}")
    list(GET par 0 origen)
    list(GET par 1 destino)
    get_filename_component(archivo ${origen} NAME)
    set(origen ${DRAVOLT_GENERADOS}/${origen})
    add_custom_command(OUTPUT ${DRAVOLT_GENERADOS}/${archivo}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${origen} ${DRAVOLT_GENERADOS}/${archivo}
                       COMMAND ${DRAVOLT_GZIP} -9nf ${DRAVOLT_GENERADOS}/${archivo}
                       DEPENDS ${origen} VERBATIM)
    list(APPEND DRAVOLT_ARCHIVOS_GENERADOS ${DRAVOLT_GENERADOS}/${archivo}.gz)
    install(FILES ${DRAVOLT_GENERADOS}/${archivo}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/${destino})
endforeach()
# The changelog and the metainfo carry the build's version as their newest entry, above the
# hand-written ones (whose newest must be of the release: checked whenever one of them or the
# version changes).
set(CPACK_PACKAGE_CONTACT "Soporte de Dravolt <soporte@dravolt.example>")
add_custom_command(OUTPUT ${DRAVOLT_GENERADOS}/fuente/changelog ${DRAVOLT_GENERADOS}/${DRAVOLT_ID}.metainfo.xml
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${DRAVOLT_GENERADOS}/fuente
                   COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DPUBLICACION=${DRAVOLT_PUBLICACION}
                           -DNUMERO=${DRAVOLT_NUMERO_COMPILACION} -DCOMMIT=${DRAVOLT_COMMIT}
                           -DFECHA=${DRAVOLT_FECHA_COMMIT} -DDIA=${DRAVOLT_DIA_COMMIT} -DCONTACTO=${CPACK_PACKAGE_CONTACT}
                           -DCHANGELOG=${DRAVOLT_PAQUETE}/changelog -DMETAINFO=${DRAVOLT_PAQUETE}/${DRAVOLT_ID}.metainfo.xml
                           -DCHANGELOG_SALIDA=${DRAVOLT_GENERADOS}/fuente/changelog
                           -DMETAINFO_SALIDA=${DRAVOLT_GENERADOS}/${DRAVOLT_ID}.metainfo.xml
                           -P ${DRAVOLT_PAQUETE}/version_paquete.cmake
                   DEPENDS ${DRAVOLT_PAQUETE}/changelog ${DRAVOLT_PAQUETE}/${DRAVOLT_ID}.metainfo.xml
                           ${DRAVOLT_PAQUETE}/version_paquete.cmake VERBATIM)
list(APPEND DRAVOLT_ARCHIVOS_GENERADOS ${DRAVOLT_GENERADOS}/${DRAVOLT_ID}.metainfo.xml)
add_custom_target(archivos_escritorio ALL DEPENDS ${DRAVOLT_ARCHIVOS_GENERADOS})

# Installing builds only what is installed, not the tests: scripts/paquete builds those targets.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The Debian package. Its library dependencies come from the binaries (dpkg-shlibdeps); what the
# program loads or runs at run time, which shlibdeps cannot see, is named here: the Qt SQL
# drivers (QSQLITE opens both SQLite databases, QODBC the data sources), the ODBC drivers of
# both engines, the SVG icon engine, libXcursor (which Qt's X11 plugin loads for the cursor
# theme), the icons, the fonts the print templates name (Arial, whose
# metric twin is Liberation Sans: a plain dependency, as any other font would not keep the
# papers' text in its boxes) and the desktop's opener. scripts/prueba-paquete checks that every
# library, plugin and font the installed program opens comes from these or their dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dravolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dravolt")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "waybills, cargo manifests and customs declarations for road transport")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Dravolt is the desktop program of a cross-border road-transport company:
international waybills (CRT), cargo manifests and transit declarations
(MIC/DTA), customers, trucks and drivers, the printed forms of those
documents and the signed declarations sent to the customs service.
.
Its data lives in two databases reached through ODBC: SQLite files in the
user's data folder, made at the first start, or a shared PostgreSQL server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dravolt.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-odbc, libsqliteodbc, unixodbc, odbc-postgresql, libqt6svg6, libxcursor1, breeze-icon-theme, fonts-liberation2, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
