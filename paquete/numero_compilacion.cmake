# The build number, the fourth part of the program's version (the first three, the release, are
# written in CMakeLists.txt). Every commit that lands on main makes a higher number, so a package
# made from a later commit installs over an earlier one, and nobody has to remember to raise it:
# it is the count of commits on the first-parent line of the commit being built (main moves by
# one merge or one commit at a time on that line). The commit's time would need no history, but
# main has commits made in the same second, which would share a number.
#
# Where the number comes from, in this order:
#   - DRAVOLT_NUMERO_COMPILACION (cmake -D or the environment): a tree without its history, such
#     as a source tarball; the number of the commit it was made from is given by whoever builds;
#   - the repository's history of a checkout. A shallow clone does not hold it: the count of what
#     it holds would be lower than a real release's, so the build stops;
#   - none of them: the build stops, naming the commit the tarball was made from when `git
#     archive` wrote it into paquete/commit (export-subst).
# Sets DRAVOLT_NUMERO_COMPILACION, DRAVOLT_COMMIT (the commit's short name, or empty) and
# DRAVOLT_FECHA_COMMIT and DRAVOLT_DIA_COMMIT (its committer date as the Debian changelog writes
# one, and as yyyy-mm-dd; the time of the build when unknown).

set(DRAVOLT_NUMERO_COMPILACION "$ENV{DRAVOLT_NUMERO_COMPILACION}" CACHE STRING
    "Número de compilación (cuarta parte de la versión) de un árbol sin su historia")
set(DRAVOLT_COMMIT "")
set(DRAVOLT_FECHA_COMMIT "")
set(DRAVOLT_DIA_COMMIT "")

find_program(DRAVOLT_GIT git)
set(dravolt_en_git FALSE)
if(DRAVOLT_GIT AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
    execute_process(COMMAND ${DRAVOLT_GIT} -C ${CMAKE_SOURCE_DIR} log -1 --format=%h|%cD|%cs
                    RESULT_VARIABLE r OUTPUT_VARIABLE dravolt_cabeza ERROR_VARIABLE dravolt_git_error
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(r EQUAL 0)
        set(dravolt_en_git TRUE)
        string(REPLACE "|" ";" dravolt_cabeza "${dravolt_cabeza}")
        list(GET dravolt_cabeza 0 DRAVOLT_COMMIT)
        list(GET dravolt_cabeza 1 DRAVOLT_FECHA_COMMIT)
        list(GET dravolt_cabeza 2 DRAVOLT_DIA_COMMIT)
    elseif(DRAVOLT_NUMERO_COMPILACION STREQUAL "")
        message(FATAL_ERROR "git no pudo leer la historia de ${CMAKE_SOURCE_DIR}, de la que sale el número de "
                            "compilación: ${dravolt_git_error}")
    endif()
elseif(EXISTS ${CMAKE_SOURCE_DIR}/paquete/commit)
    # A tree exported by `git archive` carries its commit and date in this file.
    file(STRINGS ${CMAKE_SOURCE_DIR}/paquete/commit dravolt_exportado LIMIT_COUNT 1)
    if(dravolt_exportado MATCHES "^([0-9a-f]+)\\|(.+)\\|([0-9-]+)$")
        set(DRAVOLT_COMMIT ${CMAKE_MATCH_1})
        set(DRAVOLT_FECHA_COMMIT ${CMAKE_MATCH_2})
        set(DRAVOLT_DIA_COMMIT ${CMAKE_MATCH_3})
    endif()
endif()

if(NOT DRAVOLT_NUMERO_COMPILACION STREQUAL "")
    if(NOT DRAVOLT_NUMERO_COMPILACION MATCHES "^(0|[1-9][0-9]*)$" OR DRAVOLT_NUMERO_COMPILACION GREATER 4294967295)
        message(FATAL_ERROR "DRAVOLT_NUMERO_COMPILACION debe ser un número entero de 0 a 4294967295 y es "
                            "\"${DRAVOLT_NUMERO_COMPILACION}\"")
    endif()
    message(STATUS "Número de compilación ${DRAVOLT_NUMERO_COMPILACION}, dado por DRAVOLT_NUMERO_COMPILACION")
elseif(dravolt_en_git)
    execute_process(COMMAND ${DRAVOLT_GIT} -C ${CMAKE_SOURCE_DIR} rev-parse --is-shallow-repository
                    OUTPUT_VARIABLE dravolt_superficial OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(dravolt_superficial STREQUAL "true")
        message(FATAL_ERROR "Este clon de git no tiene toda la historia (--depth), de la que sale el número de "
                            "compilación: complétela con `git fetch --unshallow`, o dé el número con "
                            "-DDRAVOLT_NUMERO_COMPILACION=N (en un clon completo: git rev-list --first-parent "
                            "--count ${DRAVOLT_COMMIT})")
    endif()
    execute_process(COMMAND ${DRAVOLT_GIT} -C ${CMAKE_SOURCE_DIR} rev-list --first-parent --count HEAD
                    RESULT_VARIABLE r OUTPUT_VARIABLE DRAVOLT_NUMERO_COMPILACION ERROR_VARIABLE dravolt_git_error
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT r EQUAL 0)
        message(FATAL_ERROR "git no pudo contar la historia de ${CMAKE_SOURCE_DIR}: ${dravolt_git_error}")
    endif()
    # A new commit makes a new number: the next build configures again. HEAD, and the branch it
    # names, loose or packed.
    set(referencias HEAD packed-refs)
    execute_process(COMMAND ${DRAVOLT_GIT} -C ${CMAKE_SOURCE_DIR} symbolic-ref -q HEAD
                    OUTPUT_VARIABLE rama OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(rama)
        list(APPEND referencias ${rama})
    endif()
    foreach(referencia IN LISTS referencias)
        execute_process(COMMAND ${DRAVOLT_GIT} -C ${CMAKE_SOURCE_DIR} rev-parse --path-format=absolute --git-path ${referencia}
                        OUTPUT_VARIABLE ruta OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(EXISTS "${ruta}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ruta}")
        endif()
    endforeach()
else()
    set(dravolt_de "")
    set(dravolt_cual "<commit>")
    if(DRAVOLT_COMMIT)
        set(dravolt_de " (hecho del commit ${DRAVOLT_COMMIT})")
        set(dravolt_cual ${DRAVOLT_COMMIT})
    endif()
    message(FATAL_ERROR "Este árbol${dravolt_de} no tiene la historia de git de la que sale el número de compilación, "
                        "la cuarta parte de la versión: dé el número con -DDRAVOLT_NUMERO_COMPILACION=N (o la "
                        "variable de entorno del mismo nombre); en un clon completo lo da "
                        "`git rev-list --first-parent --count ${dravolt_cual}`")
endif()
if(DRAVOLT_FECHA_COMMIT STREQUAL "")
    string(TIMESTAMP DRAVOLT_FECHA_COMMIT "%a, %d %b %Y %H:%M:%S +0000" UTC)
    string(TIMESTAMP DRAVOLT_DIA_COMMIT "%Y-%m-%d" UTC)
endif()
