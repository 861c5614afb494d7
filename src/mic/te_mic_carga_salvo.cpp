#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/reloj.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/esquema.h"
#include "database/filas_sqlite.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/utiles_referencia.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "mic/te_mic_filas.h"
#include "mic/te_mic_interno.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace dravolt {

using namespace mic_interno;

// ---- load, save, delete, state ------------------------------------------------------------

void mic::inicializo()
{
    codigoID = 0;
    incierto = {};
    m_para_impresion = false;
    numero.clear();
    numero_dna.clear();
    deposito.clear();
    fecha_manif.clear();
    tipo_reg.clear();
    Observaciones.clear();
    ruta1.clear();
    ruta2.clear();
    ruta3.clear();
    FechaOficializacion.clear();
    empresa = 0;
    tipo = 0;
    tipo_transp = 0;
    estado = 0;
    camion = 0;
    semi = 0;
    ciudad_partida = 0;
    ciudad_destino = 0;
    aduana_ingreso = 0;
    aduana_partida = 0;
    pais_origen = 0;
    pais_destino = 0;
    chofer = 0;
    segundoChofer = 0;
    cantidadPasajeros = 0;
    mic_aut = 0;
    lastre_aut = 0;
    fecha_cruce = hoy();
    fecha_emision = hoy();
    fecha_llegada = hoy().addDays(1);
    dias = 1;
    transito = false;
    numerado = false;
    tiene_cambios = false;
    modificado = true;
    // A new manifest inherits nothing from the one held before.
    ciudad_salida = 0;
    ciudad_entrada = 0;
    aduana_entrada = 0;
    aduana_destino = 0;
    lugar_op_entrada = 0;
    lugar_op_destino = 0;
    celular.clear();
    numero_automatico = 0;
    tipo_doc_pre = 0;
    tipo_transp_doc_pre = 0;
    tipo_mic_doc_pre = 0;
    nro_mic_doc_pre.clear();
    depo_mic_doc_pre.clear();
    fecha_mic_doc_pre = fecha_cero();
    gex_doc_pre.clear();
    OficializaWeb = false;
    crts.inicializar();
    Precintos.inicializar();
    Paises_Paso.inicializar();
    Contenedores.inicializar();
    OEA.inicializar();
}

void mic::leo_cabezal()
{
    codigoID = e(cons, "codigo");
    numero = t(cons, "numero");
    nro_mic_doc_pre = t(cons, "nro_mic_doc_pre");
    depo_mic_doc_pre = t(cons, "depo_mic_doc_pre");
    gex_doc_pre = t(cons, "gex_doc_pre");
    FechaOficializacion = t(cons, "oficializacion");
    numero_dna = recorto(t(cons, "numero_dna"));
    deposito = recorto(t(cons, "deposito"));
    fecha_manif = recorto(t(cons, "fecha_manif"));
    tipo_reg = recorto(t(cons, "tipo_reg"));
    Observaciones = recorto(t(cons, "observaciones"));
    ruta1 = recorto(t(cons, "ruta1"));
    ruta2 = recorto(t(cons, "ruta2"));
    ruta3 = recorto(t(cons, "ruta3"));
    celular = recorto(t(cons, "celular"));
    tipo = e(cons, "tipo");
    tipo_transp = e(cons, "tipo_transp");
    estado = e(cons, "estado");
    empresa = e(cons, "empresa");
    dias = e(cons, "dias");
    camion = e(cons, "camion");
    semi = e(cons, "semi");
    ciudad_partida = e(cons, "ciudad_partida");
    ciudad_destino = e(cons, "ciudad_destino");
    ciudad_salida = e(cons, "ciudad_salida");
    ciudad_entrada = e(cons, "ciudad_entrada");
    aduana_ingreso = e(cons, "aduana_ingreso");
    aduana_partida = e(cons, "aduana_partida");
    aduana_entrada = e(cons, "aduana_entrada");
    aduana_destino = e(cons, "aduana_destino");
    pais_origen = e(cons, "pais_origen");
    pais_destino = e(cons, "pais_destino");
    lugar_op_entrada = e(cons, "lugar_op_entrada");
    lugar_op_destino = e(cons, "lugar_op_destino");
    mic_aut = e(cons, "mic_aut");
    lastre_aut = e(cons, "lastre_aut");
    chofer = e(cons, "chofer");
    segundoChofer = e(cons, "segundoChofer");
    cantidadPasajeros = e(cons, "cantidadPasajeros");
    tipo_doc_pre = e(cons, "tipo_doc_pre");
    tipo_transp_doc_pre = e(cons, "tipo_transp_doc_pre");
    tipo_mic_doc_pre = e(cons, "tipo_mic_doc_pre");
    fecha_cruce = TVtxQuery::strYYYYMMDDtodate(t(cons, "fecha_cruce"));
    fecha_llegada = TVtxQuery::strYYYYMMDDtodate(t(cons, "fecha_llegada"));
    fecha_emision = TVtxQuery::strYYYYMMDDtodate(t(cons, "fecha_emision"));
    fecha_mic_doc_pre = TVtxQuery::strYYYYMMDDtodate(t(cons, "fecha_mic_doc_pre"));
    transito = uno(cons, "transito");
    numerado = uno(cons, "numerado");
    modificado = uno(cons, "modificado");
    OficializaWeb = uno(cons, "oficializaweb");
    tiene_cambios = false;
}

void mic::cargo_detalles_de_crts()
{
    // The line-container links of every line in one read; without the links table (a database
    // the upgrades have not reached) the lines have none.
    for (int i = 0; i < crts.Count(); ++i) {
        Mic_CRT& m = *crts.get_item(i);
        for (int j = 0; j < m.lineas.Count(); ++j)
            m.lineas.get_item(j)->Asoc_Cont.inicializar();
    }
    if (!esquema::tabla_presente(*m_db, QStringLiteral("TR600019")))
        return;
    leo_filas(*m_db,
              seleccion(kColumnasAso) +
                  QLatin1String(" from TR600019 where codigo=? order by conocimiento, linea, contenedor"),
              {codigoID}, cons.log, kColumnasAso, [&](const auto& filas, const std::vector<int>& c) {
                  Mic_CRT* m = crts.get_cod_crt(filas.entero(c[0]));
                  if (!m)
                      return;
                  const int linea = filas.entero(c[1]);
                  for (int j = 0; j < m->lineas.Count(); ++j)
                      if (m->lineas.get_item(j)->linea == linea)
                          leo_aso(m->lineas.get_item(j)->Asoc_Cont, filas, c);
              });
}

void mic::cargo_precintos()
{
    Precintos.inicializar();
    static constexpr const char* columnas[] = {"precinto"};
    leo_filas(*m_db, seleccion(columnas) + QLatin1String(" from TR600013 where codigo=? order by orden"), {codigoID},
              cons.log, columnas,
              [&](const auto& filas, const std::vector<int>& c) { Precintos.add().precinto = filas.texto(c[0]); });
}

void mic::cargo_paises_paso()
{
    Paises_Paso.inicializar();
    static constexpr const char* columnas[] = {"pais", "ciudad_entrada", "aduana_entrada", "lugar_entrada", "ciudad_salida",
                                               "aduana_salida", "lugar_salida", "operacion", "numerado"};
    leo_filas(*m_db, seleccion(columnas) + QLatin1String(" from TR600016 where codigo=? order by orden"), {codigoID},
              cons.log, columnas, [&](const auto& filas, const std::vector<int>& c) {
                  pais_paso& p = Paises_Paso.add();
                  p.pais = filas.entero(c[0]);
                  p.ciudad_entrada = filas.entero(c[1]);
                  p.aduana_entrada = filas.entero(c[2]);
                  p.lugar_entrada = filas.entero(c[3]);
                  p.ciudad_salida = filas.entero(c[4]);
                  p.aduana_salida = filas.entero(c[5]);
                  p.lugar_salida = filas.entero(c[6]);
                  p.operacion = recorto(filas.texto(c[7]));
                  p.numerado = filas.entero(c[8]) == 1;
              });
}

void mic::cargo_contenedores()
{
    Contenedores.inicializar();
    if (!esquema::tabla_presente(*m_db, QStringLiteral("TR600015")))
        return;
    static constexpr const char* columnas[] = {"numero", "calificador", "operacion", "tamano", "peso", "lleno",
                                               "precinto1", "precinto2", "precinto3", "precinto4", "precinto5",
                                               "precinto6", "precinto7", "precinto8", "precinto9"};
    leo_filas(*m_db, seleccion(columnas) + QLatin1String(" from TR600015 where codigo=? order by orden"), {codigoID},
              cons.log, columnas, [&](const auto& filas, const std::vector<int>& c) {
                  Contenedor& k = Contenedores.add();
                  k.numero = filas.texto(c[0]);
                  k.calificador = filas.texto(c[1]);
                  k.operacion = filas.texto(c[2]);
                  k.tamano = filas.texto(c[3]);
                  k.Peso_Bruto = filas.real(c[4]);
                  k.lleno = filas.entero(c[5]) == 1;
                  for (int i = 1; i <= 9; ++i)
                      k.precinto_n(i) = filas.texto(c[5 + i]);
              });
}

bool mic::cargo(int cod)
{
    inicializo();
    // Header and every detail from one snapshot, whatever another workstation saves meanwhile.
    Transaccion lectura(*m_db, Transaccion::Modo::Lectura);
    abro_con_clave(cons, QStringLiteral("select * from TR600007 where codigo=?"), cod);
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    try {
        leo_cabezal();
        cons.Close();
        crts.cargo(codigoID, cons);
        cargo_detalles_de_crts();
        cargo_precintos();
        cargo_paises_paso();
        cargo_contenedores();
        OEA.Cargo(codigoID);
    } catch (...) {
        // Never half a manifest in memory.
        inicializo();
        throw;
    }
    return true;
}

bool mic::CargoXImpresion(int cod)
{
    const bool r = cargo(cod);
    // The entries again without the ones marked removed, and their lines as the form prints them.
    crts.inicializar();
    leo_crts_y_lineas(crts, cons,
                      QLatin1String(kCrtsConNumero) +
                          QLatin1String("where a.codigo = ? and a.operacion <> 'B'\norder by a.orden"),
                      {cod}, cod, false);
    m_para_impresion = true;
    return r;
}

bool mic::leo_resumen(int cod, ResumenMic& r)
{
    r = ResumenMic();
    Transaccion lectura(*m_db, Transaccion::Modo::Lectura);
    bool hay = false;
    // A key may hold more than one header row: the first one read counts, as in cargo.
    leo_guardada(*m_db,
                 QStringLiteral("select numero, numero_dna, empresa, fecha_cruce, ciudad_partida, ciudad_destino, camion, "
                                "semi, aduana_ingreso, aduana_partida from TR600007 where codigo=?"),
                 {cod}, cons.log, [&](auto& filas) {
                     if (!filas.siguiente())
                         return;
                     hay = true;
                     r.numero = filas.texto(0);
                     r.numero_dna = recorto(filas.texto(1));
                     r.empresa = filas.entero(2);
                     r.fecha_cruce = TVtxQuery::strYYYYMMDDtodate(filas.texto(3));
                     r.ciudad_partida = filas.entero(4);
                     r.ciudad_destino = filas.entero(5);
                     r.camion = filas.entero(6);
                     r.semi = filas.entero(7);
                     r.aduana_ingreso = filas.entero(8);
                     r.aduana_partida = filas.entero(9);
                 });
    if (!hay)
        return false;
    // A CRT entered twice is one entry, with the last row's customs number (Mic_CRTS::agrego_crt).
    QHash<int, size_t> lugar;
    leo_guardada(*m_db, QStringLiteral("select cod_crt, numero_dna from TR600008 where codigo=? order by orden"), {cod},
                 cons.log, [&](auto& filas) {
                     while (filas.siguiente()) {
                         const int c = filas.entero(0);
                         auto it = lugar.constFind(c);
                         if (it == lugar.cend()) {
                             it = lugar.insert(c, r.crts.size());
                             r.crts.emplace_back().cod_crt = c;
                         }
                         r.crts[*it].numero_dna = filas.entero(1);
                     }
                 });
    // The lines of a CRT the manifest does not enter are none of the summary's.
    leo_guardada(*m_db,
                 QStringLiteral("select cod_crt, linea, bultos, pesobruto, valor from TR600009 where codigo=? "
                                "order by cod_crt, orden"),
                 {cod}, cons.log, [&](auto& filas) {
                     while (filas.siguiente()) {
                         const auto it = lugar.constFind(filas.entero(0));
                         if (it != lugar.cend())
                             r.crts[*it].lineas.push_back(
                                 {filas.entero(1), filas.real(2), filas.real(3), filas.real(4)});
                     }
                 });
    return true;
}

bool mic::cargo_por_numero_y_empresa(const QString& numero_, int empresa_)
{
    abro_sql(cons, {QStringLiteral("select codigo from TR600007"), QStringLiteral("where numero=") + cons.StrQuoted(numero_),
                    QStringLiteral("and empresa=") + n(empresa_)});
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    const int cod = cons.Fields(0).AsInteger();
    cons.Close();
    return cargo(cod);
}

bool mic::cargo_por_dna(const QString& numero_dna_)
{
    abro_sql(cons, {QStringLiteral("select codigo from TR600007"),
                    QStringLiteral("where numero_dna=") + cons.StrQuoted(numero_dna_)});
    if (cons.Eof()) {
        cons.Close();
        return false;
    }
    const int cod = cons.Fields(0).AsInteger();
    cons.Close();
    return cargo(cod);
}

namespace {
// Another manifest of the company with the number: its values are the number, the company and the
// manifest's own code.
QString numero_de_otro_mic()
{
    return QStringLiteral("select codigo from TR600007 where numero=? and empresa=? and codigo<>?");
}
}   // namespace

bool mic::existe_mic(const QString& numero_, int empresa_, int codigo)
{
    // The editor asks it at every "Aceptar".
    lineas_sql(cons, {numero_de_otro_mic()});
    abro_con_valores(cons, {numero_, empresa_, codigo});
    const bool hay = !cons.Eof();
    cons.Close();
    return hay;
}

bool mic::numero_libre(const QString& numero_, int empresa_, int codigo)
{
    if (m_db->nivel_transaccion() == 0)
        throw ErrorBase(QStringLiteral("El número del manifiesto se verifica en la transacción que lo guarda, y no hay una abierta"));
    // On SQLite the writing transaction holds the database already. The manifests' key allocation
    // is taken here as well, before any lock the writer takes next (the company's numbering, the
    // CRTs): every writer holds it from here on, as a new manifest's save holds it anyway.
    // The locks and the look-up of existe_mic in one message where the engine sends several.
    cons.Close();
    return dialecto(*m_db)
        .consulta_tras_bloqueos(*m_db,
                                {Bloqueo::nombrado(QStringLiteral("mic.numero.") + n(empresa_)),
                                 Bloqueo::claves(QStringLiteral("TR600007"))},
                                numero_de_otro_mic(), {texto_ligado(cons, numero_.trimmed()), empresa_, codigo})
        .isEmpty();
}

QStringList mic::numeros_repetidos()
{
    QStringList r;
    if (esquema::existe_nombre(*m_db, QStringLiteral("TR600007X02")))
        return r;   // the index holds the rule: nothing can be repeated
    abro_sql(cons, {QStringLiteral("select r.numero, coalesce(e.nombre, ''), r.cuantos from"),
                    QStringLiteral("(select numero, empresa, count(*) as cuantos from TR600007"),
                    QStringLiteral("where numero is not null and empresa is not null and numero <> ''"),
                    QStringLiteral("group by numero, empresa having count(*) > 1) r"),
                    QStringLiteral("left join TR600110 e on e.codigo = r.empresa"),
                    QStringLiteral("order by r.numero, 2")});
    for (; !cons.Eof(); cons.Next())
        r << QStringLiteral("%1 (empresa %2: %3 manifiestos)")
                 .arg(cons.Fields(0).AsString().trimmed(), cons.Fields(1).AsString().trimmed())
                 .arg(cons.Fields(2).AsInteger());
    cons.Close();
    return r;
}

bool mic::existe_mic_dna(const QString& numero_)
{
    return hay_filas({QStringLiteral("select codigo from TR600007 where numero_dna=") + cons.StrQuoted(numero_)});
}

void mic::verifico_anchos(bool solo_cabezal) const
{
    struct Texto {
        const QString& valor;
        int ancho;
        const char* que;
    };
    const QString tdp = n(tipo_doc_pre), ttdp = n(tipo_transp_doc_pre), tmdp = n(tipo_mic_doc_pre);
    const Texto cabezal[] = {
        {numero, kNumero, "El número del manifiesto"},
        {numero_dna, kNumeroDna, "El número DNA del manifiesto"},
        {deposito, kDeposito, "El depósito"},
        {fecha_manif, kFechaManif, "La fecha del manifiesto"},
        {tipo_reg, kTipoReg, "El tipo de registro"},
        {Observaciones, kObservaciones, "Las observaciones"},
        {ruta1, kRuta, "La ruta (1)"},
        {ruta2, kRuta, "La ruta (2)"},
        {ruta3, kRuta, "La ruta (3)"},
        {celular, kCelular, "El celular"},
        {tdp, kTipoDocPre, "El tipo de documento precedente"},
        {ttdp, kTipoTranspDocPre, "El tipo de transporte del documento precedente"},
        {tmdp, kTipoMicDocPre, "El tipo de manifiesto del documento precedente"},
        {nro_mic_doc_pre, kNroMicDocPre, "El número del documento precedente"},
        {depo_mic_doc_pre, kDepoMicDocPre, "El depósito del documento precedente"},
        {gex_doc_pre, kGexDocPre, "La referencia GEX del documento precedente"},
        {FechaOficializacion, kOficializacion, "La fecha de oficialización"},
    };
    for (const Texto& x : cabezal)
        verifico_largo(x.valor, x.ancho, QString::fromUtf8(x.que));
    if (solo_cabezal)
        return;
    const QString op = QStringLiteral("El código de operación");
    for (int i = 0; i < crts.Count(); ++i) {
        const Mic_CRT& m = *crts.get_item(i);
        verifico_largo(operacion_a_guardar(m.operacion, m.operacion_dna), kOperacion, op);
        for (int j = 0; j < m.imagenes.Count(); ++j)
            verifico_largo(m.imagenes.get_item(j)->operacion, kOperacion, op);
        for (int j = 0; j < m.lineas.Count(); ++j) {
            const Mic_linea& l = *m.lineas.get_item(j);
            verifico_largo(operacion_a_guardar(l.operacion, l.operacion_dna), kOperacion, op);
            verifico_largo(l.tipoBulto, kTipoBulto, QStringLiteral("El tipo de bulto"));
            for (int k = 0; k < l.Asoc_Cont.Count(); ++k) {
                const aso_linea_conten& a = *l.Asoc_Cont.get_item(k);
                verifico_largo(a.contenedor, kContenedor, QStringLiteral("El número de contenedor"));
                verifico_largo(a.operacion, kOperacion, op);
            }
        }
    }
    for (int i = 0; i < Precintos.Count(); ++i)
        verifico_largo(Precintos.get_item(i)->precinto, kPrecinto, QStringLiteral("El precinto"));
    for (int i = 0; i < Paises_Paso.Count(); ++i)
        verifico_largo(Paises_Paso.get_item(i)->operacion, kOperacion, op);
    for (int i = 0; i < Contenedores.Count(); ++i) {
        const Contenedor& c = *Contenedores.get_item(i);
        verifico_largo(c.numero, kContenedor, QStringLiteral("El número de contenedor"));
        verifico_largo(c.calificador, kCalificador, QStringLiteral("El calificador del contenedor"));
        verifico_largo(c.tamano, kTamano, QStringLiteral("El tamaño del contenedor"));
        verifico_largo(c.operacion, kOperacion, op);
        for (int p = 1; p <= 9; ++p)
            verifico_largo(c.precinto_n(p), kPrecintoContenedor, QStringLiteral("El precinto del contenedor"));
    }
}

void mic::escribo_cabezal()
{
    // The header's values bound to one statement kept prepared on the connection (its text the
    // same at every save): neither written out as literals nor parsed again. Each value is of
    // the kind its literal was (whole numbers, dates as their yyyyMMdd number, texts as
    // texto_ligado gives them), so the engine stores what the literals stored.
    auto q = [&](const QString& s) { return texto_ligado(cons, s); };
    auto fecha = [](const QDate& d) { return texto_fecha(d).toInt(); };
    const std::pair<const char*, QVariant> columnas[] = {
        {"numero", q(numero)}, {"tipo", tipo}, {"tipo_transp", tipo_transp}, {"estado", estado},
        {"empresa", empresa}, {"numero_dna", q(numero_dna)}, {"deposito", q(deposito)},
        {"fecha_manif", q(fecha_manif)}, {"fecha_cruce", fecha(fecha_cruce)}, {"fecha_llegada", fecha(fecha_llegada)},
        {"fecha_emision", fecha(fecha_emision)}, {"dias", dias}, {"tipo_reg", q(tipo_reg)},
        {"observaciones", q(Observaciones)}, {"camion", camion}, {"semi", semi}, {"transito", int(transito)},
        {"modificado", int(modificado)}, {"oficializaweb", int(OficializaWeb)}, {"ciudad_partida", ciudad_partida},
        {"ciudad_destino", ciudad_destino}, {"ciudad_salida", ciudad_salida}, {"ciudad_entrada", ciudad_entrada},
        {"aduana_ingreso", aduana_ingreso}, {"aduana_partida", aduana_partida}, {"aduana_entrada", aduana_entrada},
        {"aduana_destino", aduana_destino}, {"lugar_op_entrada", lugar_op_entrada}, {"lugar_op_destino", lugar_op_destino},
        {"pais_origen", pais_origen}, {"pais_destino", pais_destino}, {"oficializacion", q(FechaOficializacion)},
        {"mic_aut", mic_aut}, {"lastre_aut", lastre_aut}, {"lastre", crts.Count() > 0 ? 0 : 1}, {"ruta1", q(ruta1)},
        {"ruta2", q(ruta2)}, {"ruta3", q(ruta3)}, {"celular", q(celular)}, {"tipo_doc_pre", tipo_doc_pre},
        {"tipo_transp_doc_pre", tipo_transp_doc_pre}, {"tipo_mic_doc_pre", tipo_mic_doc_pre},
        {"nro_mic_doc_pre", q(nro_mic_doc_pre)}, {"depo_mic_doc_pre", q(depo_mic_doc_pre)},
        {"fecha_mic_doc_pre", q(texto_fecha(fecha_mic_doc_pre))}, {"gex_doc_pre", q(gex_doc_pre)}, {"chofer", chofer},
        {"segundoChofer", segundoChofer}, {"cantidadPasajeros", cantidadPasajeros},
    };
    // The column names never change: the text is made at the first save.
    static const QString sentencia = [&columnas] {
        QStringList asignaciones;
        for (const auto& columna : columnas)
            asignaciones << QLatin1String(columna.first) + QStringLiteral("=?");
        return QStringLiteral("update TR600007 set ") + asignaciones.join(QLatin1Char(','))
               + QStringLiteral(" where codigo=?");
    }();
    QVariantList valores;
    valores.reserve(qsizetype(std::size(columnas)) + 1);
    for (const auto& columna : columnas)
        valores << columna.second;
    valores << codigoID;
    // A manifest another workstation deleted while this one had it open has no row left: its
    // details would be written for a header that is gone.
    if (cons.EjecutoPreparada(sentencia, valores) == 0)
        throw ErrorBase(QStringLiteral("El MIC/DTA %1 ya no existe: otra estación lo eliminó. No se guardó nada.")
                            .arg(numero.trimmed()));
}

void mic::borro_filas_propias(const char* tabla)
{
    // Gathered as its text while the statements go as one message; otherwise through the
    // connection's kept statement with the key bound, not parsed again at every save.
    if (m_juntas) {
        ejecuto({QStringLiteral("delete from ") + QLatin1String(tabla) + QStringLiteral(" where codigo=") + n(codigoID)});
        return;
    }
    cons.Close();
    cons.EjecutoPreparada(QStringLiteral("delete from ") + QLatin1String(tabla) + QStringLiteral(" where codigo=?"),
                          {codigoID});
}

void mic::salvo_precintos()
{
    borro_filas_propias("TR600013");
    for (int i = 0; i < Precintos.Count(); ++i)
        ejecuto({QStringLiteral("insert into TR600013 (codigo,orden,precinto) values ("),
                 n(codigoID) + QLatin1Char(',') + n(i + 1) + QLatin1Char(','),
                 cons.StrQuoted(Precintos.get_item(i)->precinto) + QLatin1Char(')')});
}

void mic::salvo_paises_paso()
{
    borro_filas_propias("TR600016");
    for (int i = 0; i < Paises_Paso.Count(); ++i) {
        const pais_paso& p = *Paises_Paso.get_item(i);
        ejecuto({QStringLiteral("insert into TR600016 (codigo,orden,pais,ciudad_entrada,aduana_entrada,"
                                "lugar_entrada,ciudad_salida,aduana_salida,lugar_salida,operacion,numerado) values ("),
                 n(codigoID) + QLatin1Char(',') + n(i) + QLatin1Char(',') + n(p.pais) + QLatin1Char(','),
                 n(p.ciudad_entrada) + QLatin1Char(',') + n(p.aduana_entrada) + QLatin1Char(',') + n(p.lugar_entrada)
                     + QLatin1Char(','),
                 n(p.ciudad_salida) + QLatin1Char(',') + n(p.aduana_salida) + QLatin1Char(',') + n(p.lugar_salida)
                     + QLatin1Char(','),
                 cons.StrQuoted(p.operacion) + QLatin1Char(',') + b(p.numerado) + QLatin1Char(')')});
    }
}

void mic::salvo_contenedores()
{
    // Without the containers table (a database the upgrades have not reached) the containers
    // are left unwritten, and the rest of the save goes on.
    // Gathered into one message, the message fails without the table and is sent again
    // statement by statement (see salvo_precintos_paises_y_contenedores).
    if (m_juntas)
        borro_filas_propias("TR600015");
    else if (!intento(*m_db, [&] { borro_filas_propias("TR600015"); }))
        return;
    for (int i = 0; i < Contenedores.Count(); ++i) {
        const Contenedor& c = *Contenedores.get_item(i);
        QStringList precintos_;
        for (int p = 1; p <= 9; ++p)
            precintos_ << cons.StrQuoted(c.precinto_n(p));
        ejecuto({QStringLiteral("insert into TR600015 (codigo,orden,numero,calificador,peso,tamano,lleno,precinto1,"
                                "precinto2,precinto3,precinto4,precinto5,precinto6,precinto7,precinto8,precinto9,"
                                "operacion) values ("),
                 n(codigoID) + QLatin1Char(',') + n(i + 1) + QLatin1Char(',') + cons.StrQuoted(c.numero)
                     + QLatin1Char(','),
                 cons.StrQuoted(c.calificador) + QLatin1Char(',') + cons.FloatToStr(c.Peso_Bruto) + QLatin1Char(',')
                     + cons.StrQuoted(c.tamano) + QLatin1Char(',') + b(c.lleno) + QLatin1Char(','),
                 precintos_.join(QLatin1Char(',')) + QLatin1Char(','),
                 cons.StrQuoted(c.operacion) + QLatin1Char(')')});
    }
}

QStringList mic::precintos_paises_y_contenedores_juntos()
{
    QStringList juntas;
    if (!dialecto(*m_db).sentencias_en_un_envio())
        return juntas;
    struct Suelto {
        QStringList*& juntas;
        ~Suelto() { juntas = nullptr; }
    } suelto{m_juntas};
    m_juntas = &juntas;
    salvo_precintos();
    salvo_paises_paso();
    salvo_contenedores();
    return juntas;
}

void mic::salvo_precintos_paises_y_contenedores()
{
    // On PostgreSQL the seals, countries of passage and containers are rewritten in one message:
    // each statement is a round trip. The message carries a savepoint of its own, which undoes
    // it alone when it fails; when it failed for a missing table (the containers' on a database
    // the upgrades have not reached) they are written one by one, which leaves that table out.
    if (!dialecto(*m_db).sentencias_en_un_envio()) {
        salvo_precintos();
        salvo_paises_paso();
        salvo_contenedores();
        return;
    }
    const QStringList juntas = precintos_paises_y_contenedores_juntos();
    bool falta_tabla = false;
    try {
        ejecuto_varias(*m_db, con_punto_en_el_envio(*m_db, juntas.join(QLatin1Char(';'))));
        for (const QString& sentencia : std::as_const(juntas))
            cons.anoto_escritura(sentencia);
    } catch (const ErrorBD& e) {
        deshago_punto_del_envio(*m_db);
        if (!tabla_inexistente(e))
            throw;
        falta_tabla = true;
    }
    if (falta_tabla) {
        salvo_precintos();
        salvo_paises_paso();
        salvo_contenedores();
    }
}

bool mic::salvo(bool solo_cabezal)
{
    return salvo(solo_cabezal, true);
}

void mic::exijo_transaccion_abierta() const
{
    if (m_db->nivel_transaccion() == 0)
        throw ErrorBase(QStringLiteral("El manifiesto se guarda en la transacción de quien lo pide, y no hay una abierta"));
}

void mic::verifico_antes_de_guardar(bool solo_cabezal) const
{
    if (m_para_impresion)
        throw ErrorBase(QStringLiteral("Un manifiesto cargado para imprimir no puede guardarse"));
    verifico_anchos(solo_cabezal);
}

void mic::tomo_clave()
{
    if (codigoID == 0)
        codigoID = cons.ProximoCodigo(QStringLiteral("TR600007"), 0, QStringLiteral("CODIGO"));
}

bool mic::salvo_en_la_transaccion(bool solo_cabezal)
{
    exijo_transaccion_abierta();
    return salvo(solo_cabezal, false);
}

void mic::tomo_clave_en_la_transaccion()
{
    exijo_transaccion_abierta();
    // The header's texts are refused here as its save refuses them, before the caller goes on.
    verifico_antes_de_guardar(true);
    guardo_sellado(
        [&] {
            tomo_clave();
            return true;
        },
        PuntoGuardado::DelQueLlama);
}

bool mic::guardo_sellado(const std::function<bool()>& escribo, PuntoGuardado punto)
{
    return dravolt::guardo_sellado(*m_db, ClaveGuardada{codigoID, incierto}, escribo, punto);
}

bool mic::salvo(bool solo_cabezal, bool con_punto)
{
    verifico_antes_de_guardar(solo_cabezal);
    // Its own transaction, or a savepoint inside the caller's; none when the caller's transaction
    // is undone whole if the save fails (each page a savepoint covers is copied aside before it
    // is written).
    guardo_sellado(
        [&] {
            tomo_clave();
            escribo_cabezal();
            if (solo_cabezal) {
                OEA.Salvo(codigoID);
                return true;
            }
            // Where the engine sends several statements together, the authorised operators go in
            // the message that reads what the stored manifest allocates, and the seals, countries
            // of passage and containers in the one that writes the CRTs' rows.
            Mic_CRTS::Acompanantes otras;
            if (dialecto(*m_db).sentencias_en_un_envio()) {
                otras.antes = OEA.sentencias_salvo(codigoID);
                otras.hechas_antes = [&] { OEA.salvo_hecho(otras.antes); };
                otras.despues = precintos_paises_y_contenedores_juntos();
            } else {
                OEA.Salvo(codigoID);
            }
            crts.salvo(codigoID, cons, crt_de_trabajo(), otras);
            if (!otras.despues_escritas)
                salvo_precintos_paises_y_contenedores();
            return true;
        },
        con_punto ? PuntoGuardado::Propio : PuntoGuardado::DelQueLlama);
    return true;
}

void mic::eliminar(int codigo)
{
    Transaccion tx(*m_db);
    const QString clave = n(codigo);
    // The manifest's own row first, as its save writes its header first: a save of it on another
    // workstation has finished by now, and what it allocated is read below.
    ejecuto({QStringLiteral("delete from TR600007 where codigo=") + clave});
    ejecuto({QStringLiteral("delete from TR600013 where codigo=") + clave});
    abro_sql(cons, {QStringLiteral("select cod_crt,linea from TR600009 where codigo=") + clave});
    std::vector<std::pair<int, int>> lineas;
    QList<int> crts_;
    for (; !cons.Eof(); cons.Next()) {
        lineas.emplace_back(e(cons, "cod_crt"), e(cons, "linea"));
        crts_ << lineas.back().first;
    }
    cons.Close();
    // Then the CRTs whose lines it gives back, and each line's mark recomputed from what the
    // other manifests still allocate of it.
    crt* saldos = lineas.empty() ? nullptr : &crt_de_trabajo();
    bloqueo_crts_para_saldos(*m_db, crts_);
    ejecuto({QStringLiteral("delete from TR600008 where codigo=") + clave});
    ejecuto({QStringLiteral("delete from TR600009 where codigo=") + clave});
    if (saldos)
        saldos->actualizo_saldos_de_lineas(lineas);
    // Nothing of the deleted manifest is left for a later one that receives the same key.
    ejecuto({QStringLiteral("delete from TR600012 where codigo=") + clave});
    ejecuto({QStringLiteral("delete from TR600016 where codigo=") + clave});
    ejecuto({QStringLiteral("delete from TR600128 where mic=") + clave});
    for (const char* tabla : {"TR600015", "TR600019"})
        intento(*m_db, [&] { ejecuto({QStringLiteral("delete from ") + QLatin1String(tabla) + QStringLiteral(" where codigo=") + clave}); });
    TOperadoresEconomicosAutorizados sin_operadores(*m_db);
    sin_operadores.Salvo(codigo);
    tx.commit();
}

void mic::seteo_estado(int codigo, int Estado)
{
    ejecuto({QStringLiteral("update TR600007"), QStringLiteral("set estado=") + n(Estado),
             QStringLiteral("where codigo=") + n(codigo)});
}

void mic::seteo_oficializacion_por_dna(const QString& numero_dna_, const QString& fecha)
{
    verifico_largo(fecha, kOficializacion, QStringLiteral("La fecha de oficialización"));
    ejecuto_sql(cons_envio, {QStringLiteral("update TR600007 set"), QStringLiteral("oficializacion=") + cons_envio.StrQuoted(fecha),
                             QStringLiteral("where numero_dna=") + cons_envio.StrQuoted(numero_dna_)});
}

}  // namespace dravolt
