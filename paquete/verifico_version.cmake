# cmake -DVERSION=x.y.z.w -DCHANGELOG=... -DMETAINFO=... -P verifico_version.cmake
# The package's changelog and the metainfo's newest release name the project's version: a new
# version in CMakeLists.txt without its entry in both stops the build here, not in an office.
file(STRINGS ${CHANGELOG} primera LIMIT_COUNT 1)
if(NOT primera MATCHES "^dravolt \\(([^)]+)\\)")
    message(FATAL_ERROR "${CHANGELOG}: la primera línea no es la de una versión de dravolt")
endif()
set(del_changelog ${CMAKE_MATCH_1})
file(READ ${METAINFO} metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]+)\"")
    message(FATAL_ERROR "${METAINFO}: no tiene ninguna versión (<release version=...>)")
endif()
set(del_metainfo ${CMAKE_MATCH_1})
foreach(par "changelog:${del_changelog}" "metainfo:${del_metainfo}")
    string(REPLACE ":" ";" par "${par}")
    list(GET par 0 archivo)
    list(GET par 1 version)
    if(NOT version STREQUAL VERSION)
        message(FATAL_ERROR "La versión del programa es ${VERSION} (CMakeLists.txt) y la primera del ${archivo} "
                            "es ${version}: agregue al ${archivo} la entrada de la versión ${VERSION}")
    endif()
endforeach()
