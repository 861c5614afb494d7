#include "mic/importacion_mic.h"
#include "mic/importacion_mic_interno.h"

#include "platform/archivo_limitado.h"
#include "base/errores.h"
#include "base/fechas.h"
#include "base/reloj.h"
#include "database/consultas.h"
#include "database/transaccion.h"
#include "xml/arbol_xml.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "crt/chequeo_crt.h"
#include "crt/lineas_crt.h"
#include "crt/numeros_crt.h"
#include "crt/te_crt.h"
#include "mic/editor_mic.h"
#include "mic/te_mic.h"
#include "mic/te_mic_interno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace dravolt {

namespace {

Q_LOGGING_CATEGORY(lcImportacion, "dravolt.mic.importacion")

using namespace importacion_mic_interno;

// The CRT an entry of CRTS creates: its header fields and its lines.
void lleno_crt(const Mic_CRT& c, cabezal_crt& x)
{
    x.Numero = c.numero_crt;
    x.empresa = c.empresa;
    x.remitente = c.remitente;
    x.destinatario = c.destinatario;
    x.consignatario = c.consignatario;
    x.notificar = 0;
    x.PaisOrigen = c.paisOrigen;
    x.PaisDestino = c.paisDestino;
    x.destino = c.destino;
    x.transito = c.transito;
    x.destinatario_transito = c.destinatario_transito;
    x.origen_mercaderia = c.paisOrigen;
    x.Monto_Flete = c.flete;
    x.Monto_Seguro = c.seguro;
    x.Prorrateo_Flete = c.Prorrateo_Flete;
    x.Prorrateo_Seguro = c.Prorrateo_Seguro;
}

// A question the editor would ask ("Camion X no tiene propietario. Continua?") said as the fact
// it asks about ("Camion X no tiene propietario."): the clerk reads it, nothing is to complete.
QString hecho_de_pregunta(const QString& pregunta)
{
    static const QRegularExpression continua(QStringLiteral("[\\s,.;:]*(¿\\s*)?(desea\\s+)?contin[uú]ar?\\s*\\?+\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = pregunta;
    t.remove(continua);
    t = t.trimmed();
    if (!t.isEmpty() && !t.endsWith(QLatin1Char('.')))
        t += QLatin1Char('.');
    return t;
}

// What a CRT the file created lacks that its papers print: the file carries neither its place
// and date of issue and of loading nor its destination office, and the paper shows nothing
// where nobody gave it. Empty when nothing is missing.
QString casillas_vacias_crt(const cabezal_crt& x)
{
    QStringList faltan;
    const bool sin_lugar_emision = x.lugar_emision.trimmed().isEmpty();
    const bool sin_fecha_emision = es_fecha_cero(x.fecha_emision);
    if (sin_lugar_emision || sin_fecha_emision)
        faltan << (sin_lugar_emision && sin_fecha_emision ? QStringLiteral("lugar y fecha de emisión")
                   : sin_lugar_emision                    ? QStringLiteral("lugar de emisión")
                                                          : QStringLiteral("fecha de emisión"))
                      + QStringLiteral(" (casilla 7)");
    const bool sin_lugar_carga = x.lugar_carga.trimmed().isEmpty();
    const bool sin_fecha_carga = es_fecha_cero(x.fecha_carga);
    if (sin_lugar_carga || sin_fecha_carga)
        faltan << (sin_lugar_carga && sin_fecha_carga ? QStringLiteral("lugar y fecha de carga")
                   : sin_lugar_carga                  ? QStringLiteral("lugar de carga")
                                                      : QStringLiteral("fecha de carga"))
                      + QStringLiteral(" (casilla 8)");
    if (x.aduana_destino == 0)
        faltan << QStringLiteral("aduana de destino (casilla 24 del MIC)");
    if (faltan.isEmpty())
        return QString();
    QString lista = faltan.takeLast();
    if (!faltan.isEmpty())
        lista = faltan.join(QStringLiteral(", ")) + QStringLiteral(" y ") + lista;
    // The CRT's own papers follow the CRT's save; the manifest keeps the values it printed until
    // its own are built again (its editor's "Aceptar" or "Rearmar Impresión").
    return QStringLiteral("CRT ") + x.Numero.trimmed() + QStringLiteral(": el archivo no trae ") + lista
           + QStringLiteral("; los papeles los imprimen vacíos hasta completarlos en el CRT.")
           + (x.aduana_destino == 0 ? QStringLiteral(" El MIC muestra la aduana de destino cuando se guarda de nuevo "
                                                     "o se rearma su impresión.")
                                    : QString());
}

std::vector<crt_lin> lineas_crt(const Mic_CRT& c)
{
    std::vector<crt_lin> r;
    for (const auto& pl : c.lineas) {
        const Mic_linea& l = *pl;
        crt_lin& cl = r.emplace_back();
        cl.inicializo_linea();
        cl.linea = l.linea;
        cl.tipobulto = l.tipoBulto;
        cl.valor = l.valor;
        cl.bultos = l.bultos;
        cl.setDescripcion(l.descripcion);
        cl.pesobruto = l.pesobruto;
        cl.moneda = l.moneda;
        cl.volumen = l.volumen;
    }
    return r;
}


// Whether the apportionment kind of that code is known, asked of the table once per run.
bool prorrateo_de_la_corrida(prorrateos& tabla, int codigo, QHash<int, bool>& vistos)
{
    const auto it = vistos.constFind(codigo);
    if (it != vistos.constEnd())
        return it.value();
    const bool r = prorrateo_conocido(&tabla, codigo);
    vistos.insert(codigo, r);
    return r;
}

// Saves the manifest in the file's transaction (with solo_clave, before its CRTs, takes only its
// key: the header is written once, with the rest, by the save after them); a failure adds "No se
// pudo guardar mic." and its cause. A failed save fails the file, whose transaction is then undone
// whole: the save needs no savepoint of its own.
bool guardo_mic(mic& m, bool solo_clave, QStringList& errores)
{
    try {
        if (solo_clave) {
            m.tomo_clave_en_la_transaccion();
            return true;
        }
        if (m.salvo_en_la_transaccion(false))
            return true;
        errores << QStringLiteral("No se pudo guardar mic.");
    } catch (const ErrorBase& e) {
        // Another workstation's work got in the way: the whole file is tried again.
        if (es_conflicto_estaciones(e))
            throw;
        errores << QStringLiteral("No se pudo guardar mic.") << e.texto();
    }
    return false;
}

// The file's CRTs read as new whose numbers are checked free together, under the company number
// locks, before the first is created (verifico_numeros_crt_libres, or as `tomados` read them under
// those locks already): the first entry of each company and number. A number another entry of its
// company writes differently only in letter case is left to its own save's check, as is a CRT read
// as stored that is gone when loaded: an engine may compare numbers without case. One mark per
// entry, true where the save may skip its check.
std::vector<bool> numeros_comprobados(DBConn& db, const mic& m, const std::vector<bool>& nuevos,
                                      const std::optional<QSet<QPair<int, QString>>>& tomados)
{
    QHash<QPair<int, QString>, QSet<QString>> formas;   // by company and number in upper case
    for (int i = 0; i < m.crts.Count(); ++i) {
        const Mic_CRT& c = *m.crts.get_item(i);
        formas[{c.empresa, c.numero_crt.toUpper()}].insert(c.numero_crt);
    }
    std::vector<bool> r(size_t(m.crts.Count()), false);
    QSet<QPair<int, QString>> vistos;
    QList<QPair<int, QString>> numeros;
    for (int i = 0; i < m.crts.Count(); ++i) {
        const Mic_CRT& c = *m.crts.get_item(i);
        const QPair<int, QString> clave{c.empresa, c.numero_crt};
        if (!nuevos[size_t(i)] || vistos.contains(clave) || formas.value({c.empresa, c.numero_crt.toUpper()}).size() > 1)
            continue;
        vistos.insert(clave);
        numeros << clave;
        r[size_t(i)] = true;
    }
    if (!tomados)
        verifico_numeros_crt_libres(db, numeros);
    for (const auto& x : std::as_const(numeros))
        if (tomados && tomados->contains(x))
            rechazo_numero_crt_tomado();
    return r;
}

}  // namespace

bool ImportacionMic::listo_archivos(const QString& carpeta)
{
    const QDir dir(carpeta);
    if (carpeta.trimmed().isEmpty() || !dir.exists())
        return false;
    QHash<QString, QStringList> anteriores;
    for (const auto& a : archivos)
        anteriores.insert(a->nombre, a->errores);
    archivos.inicializar();
    const QFileInfoList lista =
        dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : lista) {
        if (!f.fileName().endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            continue;
        TArchivoImportar& a = archivos.add();
        a.nombre = f.fileName();
        a.extension = f.fileName().mid(f.fileName().lastIndexOf(QLatin1Char('.')));
        a.errores = anteriores.value(a.nombre);
    }
    return true;
}

int ImportacionMic::importo_todos(const QString& carpeta,
                                  const std::function<void(int, int, const QString&)>& progreso)
{
    // The reference data the files share is read again by every run, once.
    m_referencia = {};
    m_en_corrida = true;
    struct FinCorrida {
        ImportacionMic& imp;
        ~FinCorrida()
        {
            imp.m_en_corrida = false;
            imp.m_referencia = {};
        }
    } fin_corrida{*this};
    int importados = 0;
    const int total = archivos.Count();
    for (int i = 0; i < total; ++i) {
        TArchivoImportar& a = *archivos.get_archivo(i);
        if (a.extension.toUpper() == QLatin1String(".XML") && importo_archivo(carpeta, a))
            ++importados;
        if (progreso)
            progreso(i + 1, total, a.nombre);
    }
    return importados;
}

// What one file's import noted, so that the next file, or the same one tried again, starts clean.
void ImportacionMic::olvido_archivo_anterior()
{
    m_errores.clear();
    m_avisos.clear();
    m_revisar.clear();
    m_crts_nuevos.clear();
    m_crts_guardados_leidos.reset();
    m_crts_tomados_bajo_bloqueos.reset();
    m_crts_creados.clear();
    m_numeros_creados.clear();
    m_casillas_vacias.clear();
    m_empresas.clear();
    m_vistos.clear();
    m_camion_cargado = false;
    m_crts_archivo.clear();
}

bool ImportacionMic::importo_archivo(const QString& carpeta, TArchivoImportar& archivo)
{
    olvido_archivo_anterior();
    if (!m_en_corrida)
        m_referencia = {};   // a file imported alone is a run of its own
    bool guardado = false;

    // Only a regular file of the folder is read: a pipe, a device or a link put in the folder
    // after it was listed is refused without waiting on it.
    QByteArray datos;
    QString error_lectura;
    FalloArchivo fallo = FalloArchivo::Ninguno;
    if (!leo_archivo_de_carpeta(carpeta, archivo.nombre, kTamanoMaximoImportacion, datos, error_lectura, &fallo)) {
        const QDir dir(carpeta);
        if (!QFileInfo::exists(dir.filePath(archivo.nombre))
            && QFileInfo::exists(dir.filePath(QStringLiteral("procesados/") + archivo.nombre + QStringLiteral(".pro"))))
            // Another workstation imported it since the folder was listed.
            m_errores << QStringLiteral("El archivo ya existe en procesados: otra estación lo importó.");
        else if (fallo == FalloArchivo::Grande)
            m_errores << QStringLiteral("XML mal formado");
        else if (fallo == FalloArchivo::NoEsComun)
            m_errores << QStringLiteral("No se pudo leer el archivo: ") + error_lectura;
        else
            m_errores << QStringLiteral("No se pudo leer el archivo");
    }

    // Read in one pass into the names and texts the import asks for; the same documents are
    // refused as by the document model.
    ArbolXml doc;
    if (m_errores.isEmpty() && (!doc.cargo(datos, nullptr, kProfundidadMaxima) || doc.raiz().isNull()))
        m_errores << QStringLiteral("XML mal formado");

    if (m_errores.isEmpty()) {
        mic& m = ctx.manifiesto;
        // A file that meets another workstation's work (a deadlock, a busy database) is undone and
        // imported again from the start, a few times; then the clerk reads why.
        constexpr int kIntentos = 3;
        for (int intento_n = 1;; ++intento_n) {
            try {
                Transaccion tx(m.base());
                guardado = importo_documento(doc.raiz());
                if (guardado)
                    tx.commit();
                else
                    tx.rollback();
            } catch (const ErrorBase& e) {
                if (es_conflicto_estaciones(e) && intento_n < kIntentos && !m.base().perdida()) {
                    qCInfo(lcImportacion).noquote() << "Importacion de" << archivo.nombre << ": se intenta de nuevo tras"
                                                    << e.texto();
                    olvido_archivo_anterior();
                    m.inicializo();
                    continue;
                }
                m_errores << e.texto();
                guardado = false;
            } catch (const std::exception& e) {
                m_errores << QString::fromUtf8(e.what());
                guardado = false;
            }
            break;
        }
        if (!guardado)
            m.inicializo();
    }

    if (guardado && m_errores.isEmpty())
        muevo_a_procesados(carpeta, archivo.nombre);
    if (!m_errores.isEmpty())
        qCWarning(lcImportacion).noquote() << "Importacion de" << archivo.nombre << ":" << m_errores.join(QStringLiteral("; "));
    archivo.errores << m_errores;
    if (guardado && m_errores.isEmpty()) {
        archivo.avisos << m_avisos;
        archivo.revisar << m_revisar;
    }
    return guardado && m_errores.isEmpty();
}

// Steps 2 to 11 of one file, inside its transaction; true when the manifest was saved.
bool ImportacionMic::importo_documento(const ElementoXml& elemento_raiz)
{
    const HijosXml raiz(elemento_raiz);
    mic& m = ctx.manifiesto;
    m.inicializo();
    m.numero = texto(raiz, "NUMERO", mic::kNumero);
    m.empresa = empresa_por_documento(ctx.maestros.companias, texto(raiz, "EMPRESA"), m_empresas);
    const QString tipo = texto(raiz, "TIPO");
    m.tipo = tipo == QLatin1String("INGRESO") ? 0
           : tipo == QLatin1String("EGRESO")  ? 1
           : tipo == QLatin1String("OPCIONAL") ? 2
                                               : -1;
    if (m.numero.isEmpty())
        m_errores << QStringLiteral("Falta numero de mic");
    if (m.empresa == 0)
        m_errores << QStringLiteral("Falta empresa de mic");
    if (m.tipo == -1)
        m_errores << QStringLiteral("Falta tipo de mic");
    if (!m_errores.isEmpty())
        return false;
    // The number is checked, and held until the file is stored, as every writer of a manifest
    // number holds it: a desk importing the same file, or saving that number in the editor, waits
    // here until this file is stored, and then reads that it exists.
    if (!m.numero_libre(m.numero, m.empresa, 0)) {
        m_errores << QStringLiteral("Manifiesto ") + m.numero + QStringLiteral(" ya existe.");
        return false;
    }

    // Every name the header and the CRTs give is looked up before anything is written, and a file
    // that names what the database does not know is not imported.
    const ElementoXml crts = lista(raiz, "CRTS");
    busco_nombres_juntos(elemento_raiz, crts, lista(raiz, "ASOCIACIONES"));
    leo_cabezal(elemento_raiz);
    if (m_errores.isEmpty())
        reviso_cabezal(elemento_raiz);
    if ((!crts.isNull() && importo_crts(crts)) || !m_errores.isEmpty())
        return false;

    if (!guardo_mic(m, true, m_errores))
        return false;

    if (creo_crts() < 0) {
        m_errores << QStringLiteral("No se pudo guardar crts.");
        return false;
    }
    // The file has no freight legs: each CRT it created waits for its split in the CRT editor
    // (stored so by its save).
    for (const QString& numero : std::as_const(m_numeros_creados))
        m_avisos << texto_falta_desglose(numero);
    m_avisos << m_casillas_vacias;

    // The CRT entries served only to create the CRTs; the associations say what is carried.
    m.crts.inicializar();
    const ElementoXml asociaciones = lista(raiz, "ASOCIACIONES");
    if (!asociaciones.isNull() && importo_asociaciones(asociaciones))
        return false;

    m.tipo_reg = QStringLiteral("A");
    m.estado = 0;
    m.modificado = true;
    return guardo_mic(m, false, m_errores) && armo_impresion();
}

bool ImportacionMic::armo_impresion()
{
    // The printed values of the manifest and of the CRTs this file created, built as the editors
    // build them when they save: the imported manifest previews and prints at once.
    // One assembly for the whole file: the rules and reference values its documents share are
    // read once, and its saves write in the file's transaction, which a failure undoes whole.
    const auto trabajo = [&] { armo_documentos(); };
    try {
        if (const auto& uno = impresion_mic().en_un_armado)
            uno(m_crts_creados, trabajo);
        else
            trabajo();
        return true;
    } catch (const ErrorBase& e) {
        if (es_conflicto_estaciones(e))
            throw;   // the whole file is tried again
        m_errores << QStringLiteral("No se pudo armar la impresion del manifiesto: ") + e.texto();
    }
    return false;
}

void ImportacionMic::armo_documentos()
{
    mic& m = ctx.manifiesto;
    if (const auto& armo = impresion_crt().armo_campos_impresion)
        for (int cod : std::as_const(m_crts_creados))
            armo(2, cod, true);
    if (const auto& armo = impresion_mic().armo_campos_impresion)
        armo(1, m.id(), true);       // boxes 4 and 6 with the customs number and date among them
}

void ImportacionMic::leo_cabezal(const ElementoXml& elemento_raiz)
{
    const HijosXml raiz(elemento_raiz);
    mic& m = ctx.manifiesto;
    auto codigo = [&](const char* campo, auto&& busco) { return codigo_nombre(raiz, campo, busco, QString(), m_errores); };
    const auto pais_ = [&](const QString& n) { return pais(ctx.maestros.paises, n, m_vistos); };
    const auto ciudad_de = [&](int p) {
        return [this, p](const QString& n) { return ciudad(ctx.maestros.ciudades, p, n, m_vistos); };
    };
    m.fecha_cruce = fecha(raiz, "FCHCRUCE");
    m.fecha_llegada = fecha(raiz, "FCHLLEGADA");
    m.fecha_emision = fecha(raiz, "FCHEMISION");
    m.pais_origen = codigo("PAISORIGEN", pais_);
    m.ciudad_partida = codigo("LUGARPARTIDA", ciudad_de(m.pais_origen));
    m.ciudad_salida = codigo("CIUDADSALIDA", ciudad_de(m.pais_origen));
    m.pais_destino = codigo("PAISDESTINO", pais_);
    m.ciudad_destino = codigo("LUGARDESTINO", ciudad_de(m.pais_destino));
    m.ciudad_entrada = codigo("CIUDADENTRADA", ciudad_de(m.pais_destino));
    m.aduana_entrada = codigo("ADUANAENTRADA", [&](const QString& n) { return aduana(ctx.maestros.oficinas_aduana, n, m.pais_destino); });
    m.lugar_op_entrada =
        codigo("LUGAR_OPERENTRADA", [&](const QString& n) { return lugar(ctx.maestros.lugares_operativos, m.aduana_entrada, n); });
    m.aduana_destino = codigo("ADUANADESTINO", [&](const QString& n) { return aduana(ctx.maestros.oficinas_aduana, n, m.pais_destino); });
    m.lugar_op_destino =
        codigo("LUGAR_OPERDESTINO", [&](const QString& n) { return lugar(ctx.maestros.lugares_operativos, m.aduana_destino, n); });
    // The truck is loaded whole by its plate: the header's review reads it.
    m.camion = codigo("MAT_TRACTOR", [&](const QString& n) {
        camiones& cam = ctx.maestros.flota;
        m_camion_cargado = cam.cargo_por_matricula(n);
        return m_camion_cargado ? cam.codigo : 0;
    });
    m.chofer = codigo("CHOFER", [&](const QString& n) {
        return una_vez(m_vistos, QStringLiteral("chofer|") + n, [&] { return ctx.maestros.choferes.doy_codigo(n); });
    });
    m.semi = codigo("MAT_SEMI", [&](const QString& n) { return ctx.maestros.semirremolques.doy_codigo(n); });
    m.aduana_ingreso = codigo("ADUANAINGRESO", [&](const QString& n) { return aduana(ctx.maestros.oficinas_aduana, n, kPaisLocal); });
    m.aduana_partida = codigo("ADUANASALIDA", [&](const QString& n) { return aduana(ctx.maestros.oficinas_aduana, n, kPaisLocal); });
    // Kept as written, whole: a longer route fails the file. Stored in pieces as the editor
    // stores what is typed in: the paper and the customs message join the pieces with a blank,
    // which would cut a word at a shorter piece's end ("BU ENOS AIRES").
    const QStringList ruta = piezas_ruta(texto(raiz, "RUTA", kRuta));
    m.ruta1 = ruta.value(0);
    m.ruta2 = ruta.value(1);
    m.ruta3 = ruta.value(2);
    m.OficializaWeb = entero(raiz, "OficializaWeb") == 1;
    if (!m_referencia.via_carretera)
        m_referencia.via_carretera = ctx.tipos_transporte.doy_codigo(QStringLiteral("VIA CARRETERA"));
    m.tipo_transp = *m_referencia.via_carretera;
}

void ImportacionMic::reviso_cabezal(const ElementoXml& elemento_raiz)
{
    const HijosXml raiz(elemento_raiz);
    mic& m = ctx.manifiesto;
    const QString pre = QStringLiteral("Manifiesto: ");
    // A customs office the manifest's type does not take is left out, and the row says so.
    if (m.tipo == 1 && m.aduana_ingreso != 0) {
        m_revisar << pre + QStringLiteral("En manifiesto de Salida no se debe seleccionar aduana de Ingreso; no se guardó la "
                                          "aduana de ingreso ")
                        + texto(raiz, "ADUANAINGRESO") + QLatin1Char('.');
        m.aduana_ingreso = 0;
    }
    if (m.tipo == 0 && m.aduana_partida != 0) {
        m_revisar << pre + QStringLiteral("En manifiesto de Ingreso no se debe seleccionar aduana de salida; no se guardó la "
                                          "aduana de salida ")
                        + texto(raiz, "ADUANASALIDA") + QLatin1Char('.');
        m.aduana_partida = 0;
    }
    // The rest of the editor's checks of "Aceptar" over the header as it will be stored: every
    // field it would refuse, one after the other, and every question it would ask, is what the
    // clerk must complete (a manifest without its driver, say, prints its header empty).
    auto dia = [](const QDate& d) { return d.isValid() && !es_fecha_cero(d) ? std::optional<QDate>(d) : std::nullopt; };
    auto opcion = [](int codigo) { return codigo != 0 ? std::optional<int>(codigo) : std::nullopt; };
    ValoresEditorMic v;
    v.numero = m.numero;
    v.empresa = m.empresa;
    v.pais_origen = m.pais_origen;
    v.pais_destino = m.pais_destino;
    v.tipo_transp = m.tipo_transp;
    v.fecha_cruce = dia(m.fecha_cruce);
    v.fecha_emision = dia(m.fecha_emision);
    v.fecha_llegada = dia(m.fecha_llegada);
    v.dias = QString::number(m.dias);
    v.partida = m.ciudad_partida;
    v.destino = m.ciudad_destino != 0 ? QString::number(m.ciudad_destino) : QString();
    v.camion = m.camion;
    v.tipo = m.tipo;
    v.ingreso = m.aduana_ingreso;
    v.salida = m.aduana_partida;
    camiones& cam = ctx.maestros.flota;
    if (m.camion > 0 && ((m_camion_cargado && cam.codigo == m.camion) || cam.cargo(m.camion))) {
        v.matricula_camion = cam.matricula;
        v.camion_sin_propietario = cam.propietario == 0;
        if (const QString vacias = casillas_vacias_camion(cam); !vacias.isEmpty())
            m_avisos << pre + vacias;
    }
    semis& semi = ctx.maestros.semirremolques;
    v.semi = m.semi;
    if (m.semi > 0 && semi.cargo(m.semi)) {
        v.matricula_semi = semi.matricula;
        v.semi_sin_propietario = semi.propietario == 0;
    }
    v.ruta = m.ruta1 + m.ruta2 + m.ruta3;
    v.ruta_sin_cambios = true;
    v.ciudad_salida = m.ciudad_salida;
    v.ciudad_entrada = m.ciudad_entrada;
    v.aduana_entrada = opcion(m.aduana_entrada);
    v.lugar_op_entrada = opcion(m.lugar_op_entrada);
    v.aduana_destino = opcion(m.aduana_destino);
    v.lugar_op_destino = opcion(m.lugar_op_destino);
    v.chofer = m.chofer;
    v.pais_local = ctx.maestros.paises.doy_nombre(kPaisLocal);
    // A question is no field to complete: it is said as the fact it asks about.
    for (const QString& falta : faltas_editor_mic(v, [&](const QString& pregunta) { m_revisar << pre + hecho_de_pregunta(pregunta); }))
        m_avisos << pre + falta;
}

void ImportacionMic::numeros_de_crts(const ElementoXml& crts, QList<QPair<int, QString>>& numeros, QList<int>& posiciones)
{
    // An entry the loop of importo_crts refuses before asking is left out.
    int k = 0;
    for (ElementoXml elemento = crts.primer_hijo(); !elemento.isNull(); elemento = elemento.siguiente()) {
        const HijosXml e(elemento);
        ++k;
        const QString numero = e.texto(QLatin1String("NUMCRT"));
        if (numero.isEmpty() || numero.size() > kNumeroCrt)
            continue;
        const int emp = empresa_por_documento(ctx.maestros.companias, texto(e, "EMPRESA"), m_empresas);
        if (emp == 0)
            continue;
        numeros.append({emp, numero});
        posiciones << k;
    }
}

QSet<int> ImportacionMic::crts_guardados(const ElementoXml& crts)
{
    if (m_crts_guardados_leidos)
        return *m_crts_guardados_leidos;
    // Every entry with a number and a known company, asked together.
    QList<QPair<int, QString>> numeros;
    QList<int> posiciones;
    numeros_de_crts(crts, numeros, posiciones);
    DBConn& db = ctx.carta_porte.base();
    QSet<int> r;
    QSet<QPair<int, QString>> tomados;
    for (const int i : crts_existentes(db, numeros)) {
        r.insert(posiciones[i]);
        tomados.insert(numeros[i]);
    }
    // Read under the locks the new ones' creation takes (the file's transaction keeps every other
    // writer out): what was found free stays free, and creo_crts need not read it again.
    if (numeros_crt_leidos_bajo_bloqueos(db))
        m_crts_tomados_bajo_bloqueos = std::move(tomados);
    return r;
}

bool ImportacionMic::importo_crts(const ElementoXml& crts)
{
    mic& m = ctx.manifiesto;
    const QSet<int> guardados = crts_guardados(crts);
    bool hubo_error = false;
    int k = 0;
    for (ElementoXml elemento = crts.primer_hijo(); !elemento.isNull(); elemento = elemento.siguiente()) {
        const HijosXml e(elemento);
        ++k;
        const QString pre = QStringLiteral("CRT [") + QString::number(k) + QStringLiteral("]: ");
        Mic_CRT& c = m.crts.add();
        c.numero_crt = texto(e, "NUMCRT", kNumeroCrt);
        c.empresa = empresa_por_documento(ctx.maestros.companias, texto(e, "EMPRESA"), m_empresas);
        bool error = false;
        if (c.numero_crt.isEmpty()) {
            m_errores << pre + QStringLiteral("Falta numero.");
            error = true;
        }
        if (c.empresa == 0) {
            m_errores << pre + QStringLiteral("Falta empresa.");
            error = true;
        }
        if (error)
            return true;
        // A CRT already stored is not changed by the file: only an entry that creates one must name
        // what the database knows and hold what the CRT editor asks of a CRT.
        const bool nuevo = !guardados.contains(k);
        m_crts_nuevos.push_back(nuevo);
        QStringList desconocidos;
        auto codigo = [&](const char* campo, auto&& busco) { return codigo_nombre(e, campo, busco, pre, desconocidos); };
        const auto por_cliente = [&](const QString& n) { return cliente(ctx.maestros.clientela, n, m_vistos); };
        const auto por_pais = [&](const QString& n) { return pais(ctx.maestros.paises, n, m_vistos); };
        c.paisOrigen = codigo("PAISEMBARQUE", por_pais);
        c.remitente = codigo("REMITENTE", por_cliente);
        c.paisDestino = codigo("PAISDESTINO", por_pais);
        c.destino =
            codigo("CIUDADDESTINO", [&](const QString& n) { return ciudad(ctx.maestros.ciudades, c.paisDestino, n, m_vistos); });
        c.destinatario = codigo("DESTINATARIO", por_cliente);
        c.consignatario = codigo("CONSIGNATARIO", por_cliente);
        c.transito = texto(e, "ESTRANSITO") == QLatin1String("1");
        c.destinatario_transito = codigo("DESTINATARIOTRANSITO", por_cliente);
        c.flete = real(e, "FLETE");
        c.seguro = real(e, "SEGURO");
        c.Prorrateo_Flete = entero(e, "PRORRATEOFLETE");
        c.Prorrateo_Seguro = entero(e, "PRORRATEOSEGURO");
        const ElementoXml lineas = lista(e, "LINEAS");
        if (!lineas.isNull() && importo_lineas(lineas, k))
            return true;
        if (c.lineas.Count() == 0) {
            m.crts.elimino(m.crts.Count() - 1);
            m_errores << pre + QStringLiteral("Faltan lineas.");
            return true;
        }
        const ElementoXml imagenes = lista(e, "IMAGENES");
        if (!imagenes.isNull() && importo_imagenes(imagenes, k))
            return true;
        if (!nuevo)
            continue;
        if (!desconocidos.isEmpty()) {
            m_errores << desconocidos;
            hubo_error = true;
            continue;
        }
        cabezal_crt cabezal;
        lleno_crt(c, cabezal);
        if (const auto r = rechazo_crt(cabezal, lineas_crt(c), {},
                                       [&](int codigo) {
                                           return prorrateo_de_la_corrida(ctx.tipos_prorrateo, codigo, m_referencia.prorrateos);
                                       })) {
            m_errores << pre + r->mensaje;
            hubo_error = true;
        }
    }
    return hubo_error;
}

bool ImportacionMic::importo_lineas(const ElementoXml& lineas, int posicion_crt)
{
    Mic_CRT& c = *ctx.manifiesto.crts.get_item(ctx.manifiesto.crts.Count() - 1);
    int i = 0;
    for (ElementoXml elemento = lineas.primer_hijo(); !elemento.isNull(); elemento = elemento.siguiente()) {
        const HijosXml e(elemento);
        ++i;
        Mic_linea& l = c.lineas.add();
        l.linea = i;
        l.descripcion = texto(e, "DESCRIPCION");
        const QString pre = QStringLiteral("LINEA [") + QString::number(i) + QStringLiteral("] del CRT[")
                          + QString::number(posicion_crt) + QStringLiteral("]: ");
        const int antes = m_errores.size();
        l.tipoBulto = tipo_bulto(ctx.maestros.embalajes, e, pre, m_errores, m_vistos);
        l.bultos = real(e, "BULTOS");
        l.pesobruto = real(e, "BRUTO");
        l.valor = real(e, "VALOR");
        l.volumen = real(e, "VOLUMEN");
        l.moneda = moneda(ctx.maestros.monedas, texto(e, "MONEDA"), m_vistos);
        if (l.descripcion.isEmpty())
            m_errores << pre + QStringLiteral("Falta descripcion.");
        if (l.tipoBulto.isEmpty())
            m_errores << pre + QStringLiteral("Falta tipo de bulto.");
        if (l.bultos == 0)
            m_errores << pre + QStringLiteral("Falta cantidad de bultos.");
        if (l.pesobruto == 0)
            m_errores << pre + QStringLiteral("Falta peso bruto.");
        if (l.valor == 0)
            m_errores << pre + QStringLiteral("Falta valor.");
        if (l.moneda == 0)
            m_errores << pre + QStringLiteral("Falta moneda.");
        if (l.volumen == 0)
            m_errores << pre + QStringLiteral("Falta volumen.");
        if (m_errores.size() > antes) {
            c.lineas.elimino(c.lineas.Count() - 1);
            return true;
        }
    }
    return false;
}

bool ImportacionMic::importo_imagenes(const ElementoXml& imagenes, int posicion_crt)
{
    Mic_CRT& c = *ctx.manifiesto.crts.get_item(ctx.manifiesto.crts.Count() - 1);
    int i = 0;
    for (ElementoXml elemento = imagenes.primer_hijo(); !elemento.isNull(); elemento = elemento.siguiente()) {
        const HijosXml e(elemento);
        ++i;
        mic_crt_imagen& im = c.imagenes.add();
        im.imagen = entero(e, "IMAGENNUMERO");
        im.secuencial = entero(e, "IMAGENNUMSECUENCIAL");
        im.operacion = texto(e, "REGISTROTIPO", kOperacionImagen);
        const QString pre = QStringLiteral("IMAGEN [") + QString::number(i) + QStringLiteral("] del CRT [")
                          + QString::number(posicion_crt) + QStringLiteral("]: ");
        const int antes = m_errores.size();
        if (im.imagen == 0)
            m_errores << pre + QStringLiteral("Falta numero.");
        if (im.secuencial == 0)
            m_errores << pre + QStringLiteral("Falta secuencial.");
        if (im.operacion.isEmpty())
            m_errores << pre + QStringLiteral("Falta registro tipo.");
        if (m_errores.size() > antes) {
            c.imagenes.elimino(c.imagenes.Count() - 1);
            return true;
        }
    }
    return false;
}

int ImportacionMic::creo_crts()
{
    crt& x = ctx.carta_porte;
    const QDate creado_hoy = hoy();   // the day the file's CRTs are created, asked once
    const std::vector<bool> comprobados =
        numeros_comprobados(x.base(), ctx.manifiesto, m_crts_nuevos, m_crts_tomados_bajo_bloqueos);
    for (int i = 0; i < ctx.manifiesto.crts.Count(); ++i) {
        const Mic_CRT& c = *ctx.manifiesto.crts.get_item(i);
        x.inicializo();
        // A CRT stored when the file was read, or created by an earlier entry of the file, is
        // loaded; any other is created, its number checked again under the company's number lock
        // (with the file's other new numbers, or by its save).
        const bool guardado = !m_crts_nuevos[size_t(i)] || m_crts_archivo.contains({c.empresa, c.numero_crt});
        if (guardado && x.cargo_crt(c.numero_crt, c.empresa)) {
            recuerdo_crt(c.empresa, c.numero_crt);
            continue;   // an existing CRT is not changed by the file
        }
        x.inicializo();
        lleno_crt(c, x);
        x.numero_libre_comprobado = comprobados[size_t(i)];
        x.con_saldos_guardados = true;   // its associations are checked against them
        x.imagen = c.imagenes.get_numero_ultimaSegunSecuencial();
        x.fecha_creado = creado_hoy;
        x.creado_sin_desglose = true;   // the file has no freight legs
        x.reemplazo_lineas(lineas_crt(c));
        // A failure undoes the whole file: the save needs no savepoint of its own.
        if (!x.salvo(PuntoGuardado::DelQueLlama))
            return -1;
        m_crts_creados << x.Codigo;
        m_numeros_creados << x.Numero;
        if (const QString vacias = casillas_vacias_crt(x); !vacias.isEmpty())
            m_casillas_vacias << vacias;
        const auto creado = recuerdo_crt(c.empresa, c.numero_crt);
        for (const auto& pl : c.lineas)
            creado->escritas.insert(pl->linea, {pl->moneda, pl->tipoBulto});
        // Its balances are what its save just stored under a key nothing is allocated under, and
        // stay so until the manifest's save: its rows are this transaction's own, which no other
        // workstation reads or allocates before the file is stored (on SQLite the transaction
        // keeps every other writer out), and the file writes no allocation before that save,
        // which checks every balance again under the CRTs' locks.
        if (x.saldos_guardados) {
            creado->saldos = *x.saldos_guardados;
            creado->con_saldos = true;
        }
    }
    return m_crts_creados.size();
}


void ImportacionMic::muevo_a_procesados(const QString& carpeta, const QString& nombre)
{
    const QDir dir(carpeta);
    const QString origen = dir.filePath(nombre);
    const QString destino_dir = dir.filePath(QStringLiteral("procesados"));
    // The name comes from the folder's own listing: it holds no folder part, so the copy stays
    // inside procesados.
    const QString destino = QDir(destino_dir).filePath(QFileInfo(nombre).fileName() + QStringLiteral(".pro"));
    bool movido = dir.mkpath(QStringLiteral("procesados"));
    if (movido && QFileInfo::exists(destino))
        movido = QFile::remove(destino);
    // Renamed in place, the same bytes under the new name; where a rename cannot be done (another
    // file system) QFile copies it and removes the original, and when either step fails it removes
    // the copy and leaves the original.
    movido = movido && QFile::rename(origen, destino);
    if (!movido)
        m_errores << QStringLiteral("No se pudo mover el archivo a procesados");
}

}  // namespace dravolt
