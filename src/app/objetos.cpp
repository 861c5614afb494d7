#include "app/objetos.h"

#include "app/ob_menues.h"
#include "app/tablas.h"
#include "app/te_numera_mensajes.h"
#include "common/ajustes.h"
#include "common/bitacora.h"
#include "common/te_config.h"
#include "common/vtxquery.h"

#include <functional>

namespace dravolt {

QString gl_empresa_def;

namespace {

struct FilaObjeto {
    const char* linea_log;     // nullptr: the object writes no log line
    const char* global;
    std::function<void(DBConn& M, DBConn& D)> creo;
    std::function<void()> libero;
};

template <typename T>
std::function<void()> liberador(std::unique_ptr<T>& global)
{
    return [&global] { global.reset(); };
}

void escribo_log(const char* linea)
{
    if (linea && t)
        t->log(QString::fromUtf8(linea));
}

// Objects in their creation order. A business object whose subsystem is not part of this build
// yet has no row here.
const std::vector<FilaObjeto>& objetos()
{
    static const std::vector<FilaObjeto> filas = {
        {"Cargo Mensajes", "gl_numeros_mensajes",
         [](DBConn& M, DBConn&) { gl_numeros_mensajes = std::make_unique<numeros_mensajes>(M); },
         liberador(gl_numeros_mensajes)},
        {"Cargo Menu", "gl_menu", [](DBConn&, DBConn& D) { gl_menu = std::make_unique<menu>(D); },
         liberador(gl_menu)},
        {nullptr, "gl_cons_mic", [](DBConn& M, DBConn&) { gl_cons_mic = std::make_unique<TVtxQuery>(M); },
         liberador(gl_cons_mic)},
        {nullptr, "gl_cons_dna", [](DBConn&, DBConn& D) { gl_cons_dna = std::make_unique<TVtxQuery>(D); },
         liberador(gl_cons_dna)},
        {nullptr, "gl_config",
         [](DBConn& M, DBConn&) {
             gl_config = std::make_unique<config>(M);
             gl_config->dir_pdf = leo_registro(QStringLiteral("DIR_PDF"));
         },
         liberador(gl_config)},
        {nullptr, "gl_cons_mic_2", [](DBConn& M, DBConn&) { gl_cons_mic_2 = std::make_unique<TVtxQuery>(M); },
         liberador(gl_cons_mic_2)},
        {nullptr, "gl_cons_mic_3", [](DBConn& M, DBConn&) { gl_cons_mic_3 = std::make_unique<TVtxQuery>(M); },
         liberador(gl_cons_mic_3)},
        {nullptr, "gl_cons_mic_4", [](DBConn& M, DBConn&) { gl_cons_mic_4 = std::make_unique<TVtxQuery>(M); },
         liberador(gl_cons_mic_4)},
    };
    return filas;
}

}  // namespace

void creo_objetos(DBConn& M, DBConn& D)
{
    for (const auto& f : objetos()) {
        escribo_log(f.linea_log);
        try {
            f.creo(M, D);
        } catch (const ErrorBase& e) {
            qCWarning(lcInicio).noquote() << "Falló la creación de" << f.global << ":" << e.texto();
            throw ErrorBase(QStringLiteral("No se pudo crear el objeto %1: %2")
                                .arg(QString::fromUtf8(f.global), e.texto()));
        }
    }
}

void libero_objetos()
{
    const auto& filas = objetos();
    for (auto it = filas.rbegin(); it != filas.rend(); ++it)
        it->libero();
    t.reset();
    gl_db_mic.reset();
    gl_db_dna.reset();
}

QString doy_tipo_mic(int codigo)
{
    switch (codigo) {
    case 0: return QStringLiteral("INGRESO");
    case 1: return QStringLiteral("EGRESO");
    case 2: return QStringLiteral("INTERNACIONAL");
    default: return QString();
    }
}

}  // namespace dravolt
