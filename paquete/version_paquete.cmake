# cmake -DVERSION=r.r.r.n -DPUBLICACION=r.r.r -DNUMERO=n -DCOMMIT=... -DFECHA=... -DDIA=yyyy-mm-dd
#       -DCONTACTO=... -DCHANGELOG=... -DMETAINFO=... -DCHANGELOG_SALIDA=... -DMETAINFO_SALIDA=...
#       -P version_paquete.cmake
# The package's changelog and metainfo, each with the build's version as its newest entry, made
# from the hand-written ones in paquete/. The newest hand-written entry of each must be of the
# release in CMakeLists.txt and not above the build's version: a new release in CMakeLists.txt
# without its entry in both stops the build here, not in an office.

function(version_escrita archivo version)
    set(publicacion "")
    if(version MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+)(\\.[0-9]+)?$")
        set(publicacion ${CMAKE_MATCH_1})
    endif()
    if(NOT publicacion STREQUAL PUBLICACION)
        message(FATAL_ERROR "La versión del programa es ${PUBLICACION} (CMakeLists.txt) y la entrada más nueva de "
                            "${archivo} es de ${version}: agregue a ${archivo} la entrada de la versión ${PUBLICACION}")
    endif()
    if(version VERSION_GREATER VERSION)
        message(FATAL_ERROR "La entrada más nueva de ${archivo} es ${version}, más alta que esta compilación, "
                            "${VERSION}: un paquete de esta compilación no se instalaría sobre el de ${version}")
    endif()
endfunction()

if(COMMIT)
    set(de_commit " (commit ${COMMIT})")
endif()
set(nota "Versión ${PUBLICACION}, compilación ${NUMERO}${de_commit}.")

file(READ ${CHANGELOG} changelog)
if(NOT changelog MATCHES "^dravolt \\(([^)]+)\\)")
    message(FATAL_ERROR "${CHANGELOG}: la primera línea no es la de una versión de dravolt")
endif()
version_escrita(${CHANGELOG} ${CMAKE_MATCH_1})
file(WRITE ${CHANGELOG_SALIDA}
     "dravolt (${VERSION}) stable; urgency=medium\n\n  * ${nota}\n\n -- ${CONTACTO}  ${FECHA}\n\n${changelog}")

file(READ ${METAINFO} metainfo)
if(NOT metainfo MATCHES "\n([ ]*)<release version=\"([^\"]+)\"")
    message(FATAL_ERROR "${METAINFO}: no tiene ninguna versión (<release version=...>)")
endif()
set(sangria ${CMAKE_MATCH_1})
version_escrita(${METAINFO} ${CMAKE_MATCH_2})
string(FIND "${metainfo}" "\n${sangria}<release " donde)
string(SUBSTRING "${metainfo}" 0 ${donde} antes)
string(SUBSTRING "${metainfo}" ${donde} -1 despues)
file(WRITE ${METAINFO_SALIDA}
     "${antes}\n${sangria}<release version=\"${VERSION}\" date=\"${DIA}\">\n${sangria}  <description>\n"
     "${sangria}    <p>${nota}</p>\n${sangria}  </description>\n${sangria}</release>${despues}")
