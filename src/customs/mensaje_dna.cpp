/*
 * Builds the XML message that declares a manifest to customs, as a list of text lines, and finds
 * and empties the working folders. armo_mensaje_ws loads the company and the manifest, writes the
 * envelope and calls armo_manifiesto, which runs the section builders in the order their elements
 * must appear. The sections share the master objects of ObjetosMensajeDna, so what one loads
 * another may read or replace. They also share m_leidos, a set of lookups that exists just while
 * one message is built. Waybill data is read in bulk before its elements are written.
 */
#include "customs/mensaje_dna.h"

#include "base/ajustes.h"
#include "base/carpetas_trabajo.h"
#include "base/errores.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/por_codigo.h"
#include "base/reloj.h"
#include "database/vtxquery.h"
#include "xml/funciones_xml.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "customs/valores_dae.h"

#include <algorithm>
#include <vector>

namespace dravolt {

// Empty until an instance is assigned, so it must be created before it is used.
std::unique_ptr<Mics_a_Enviar> gl_mics_a_enviar;

namespace {

// Decides which identity a party is declared with: local documents are written when its country
// equals this code, foreign ones when it differs.
constexpr int kPaisPropio = 858;

void elemento(QStringList& l, const char* nombre, const QString& valor = QString())
{
    // With no value given the element still goes into the message, empty, instead of being left
    // out.
    l << dae_elemento(QLatin1String(nombre), valor);
}

void vacios(QStringList& l, std::initializer_list<const char*> nombres)
{
    for (const char* n : nombres)
        elemento(l, n);
}

QString iso_ciudad(const ObjetosMensajeDna& o, int codigo)
{
    return dae_tal_cual(o.maestros.ciudades->doy_Codigo_ISO(codigo));
}

QString nombre_ciudad(const ObjetosMensajeDna& o, int codigo, int n)
{
    // This loads the city into the shared object, so whatever city it held before is replaced; the
    // name must be taken from it at once.
    o.maestros.ciudades->CargoCiudad(codigo);
    return dae_texto(o.maestros.ciudades->Nombre, n);
}

QString codigo_aduana(const ObjetosMensajeDna& o, int codigo)
{
    // The offices object is optional: without it the code reads empty and the message is still
    // built.
    return o.maestros.oficinas_aduana ? dae_tal_cual(o.maestros.oficinas_aduana->doy_CodigoDNA(codigo)) : QString();
}

QString codigo_lugar(const ObjetosMensajeDna& o, int codigo)
{
    return o.maestros.lugares_operativos ? dae_tal_cual(o.maestros.lugares_operativos->doy_codigo_dna(codigo)) : QString();
}

// The first 5 characters of the document code of the type, when the type exists.
bool codigo_documento_corto(const ObjetosMensajeDna& o, int tipo_doc, QString& codigo)
{
    // The null test must come first. On false, codigo keeps its earlier content, so callers have
    // to look at the result before using it.
    if (!o.maestros.tipos_documento || !o.maestros.tipos_documento->Cargo(tipo_doc))
        return false;
    codigo = dae_tal_cual(corto_caracteres(o.maestros.tipos_documento->Cod_Doc, 5));
    return true;
}

// Loads a party into its object after clearing it, so that a missing one reads empty.
template <typename T>
T& cargo_limpio(T& o, int codigo)
{
    o.inicializo();
    // What comes back is the shared object itself, not a copy: loading another party into it
    // changes what every earlier reference to it reads.
    o.cargo(codigo);
    return o;
}

QString error_mensaje(const ObjetosMensajeDna& o, const QString& detalle)
{
    return QStringLiteral("No se puede armar el mensaje del MIC ") + o.manifiesto.numero + QStringLiteral(": ") + detalle;
}

// A CRT of the manifest named for a message: its number, else its key.
QString nombre_crt(const Mic_CRT& item)
{
    // An item with no number and key 42 is named "de codigo 42", so the error text can still be
    // traced to a record.
    return item.numero_crt.isEmpty() ? QStringLiteral("de codigo %1").arg(item.cod_crt) : item.numero_crt;
}

// What a waybill declares of a customer, as the message writes it.
struct ClienteMensaje {
    int pais = 0;
    int tipo_documento = 0;
    QString codigo_documento;   // the customs code of its document type
    QString documento;
    QString nombre;
    QString direccion;
};

// What the message writes of a carried CRT: its parties, destination and mark, whether it goes
// in part (carried by more than one manifest, or not all its packages carried), and its lines in
// their order: a manifest line names its CRT line by position.
struct CrtMensaje {
    struct Linea {
        QString tipobulto;
        QString descripcion;
        int moneda = 0;
    };
    int consignatario = 0;
    int remitente = 0;
    int destinatario = 0;
    int destino = 0;
    bool peligrosa = false;
    bool parcial = false;
    std::vector<Linea> lineas;
};

// The CRTs of `codigos` as the message writes them, with their lines and the figures that say
// whether each goes in part, in one statement for every CRT of the manifest (one trip to a
// server, one snapshot), kept prepared on the connection with the keys bound. Its first part
// gives a row per CRT with its figures, the second a row per line: the lines are not joined to
// their CRT's row (the figures would be worked out again for every line) and come unordered, put
// in their order here, so the database builds no table of its own for sorting or for the figures
// of each line. A CRT that does not exist is left out.
QHash<int, CrtMensaje> crts_del_mensaje(DBConn& db, const QList<int>& codigos)
{
    QHash<int, CrtMensaje> r;
    // Without keys there is nothing to put in the conditions of the statement, so no query is
    // made.
    if (codigos.isEmpty())
        return r;
    QVariantList valores, una;
    // en is the text of the condition and una its keys. The statement uses en three times, so the
    // keys are bound three times over: for 7 and 9 the values are 7, 9, 7, 9, 7, 9. Adding or
    // removing a use of en means changing the loop's count too.
    const QString en = lugares_en(codigos, una);
    for (int i = 0; i < 3; ++i)
        valores << una;
    TVtxQuery q(db);
    // The first column tells the two kinds of row apart, 0 for a CRT and 1 for a line. Both halves
    // of the union need the same 12 columns, and a position can mean different things: column 2 is
    // the consignee in one and the line number in the other.
    q.SQL.Add(QStringLiteral("select 0, c.codigo, c.consignatario, c.remitente, c.destinatario, c.destino, c.peligrosa,"));
    q.SQL.Add(QStringLiteral("m.manifiestos, (select sum(bultos) from TR600009 s where s.cod_crt = c.codigo),"));
    q.SQL.Add(QStringLiteral("(select sum(bultos) from TR600003 x where x.numero = c.codigo), null, null"));
    q.SQL.Add(QStringLiteral("from TR600004 c"));
    // A left join, so that a CRT no manifest carries yet keeps its row, with a null count.
    q.SQL.Add(QStringLiteral("left join (select cod_crt, count(*) as manifiestos from TR600008 where cod_crt") + en
              + QStringLiteral(" group by cod_crt) m on m.cod_crt = c.codigo"));
    q.SQL.Add(QStringLiteral("where c.codigo") + en);
    q.SQL.Add(QStringLiteral("union all"));
    q.SQL.Add(QStringLiteral("select 1, numero, linea, moneda, null, null, null, null, null, null, tipobulto, descripcion"));
    q.SQL.Add(QStringLiteral("from TR600003 where linea is not null and numero") + en);
    struct LineaLeida {
        int numero;
        int linea;
        CrtMensaje::Linea datos;
    };
    std::vector<LineaLeida> lineas;
    for (q.AbroPreparada(valores); !q.Eof(); q.Next()) {
        const int codigo = q.Fields(1).AsInteger();
        // Lines are set aside instead of being stored at once, because the union has no order and
        // a line may arrive before its CRT.
        if (q.Fields(0).AsInteger() == 1) {
            lineas.push_back({codigo, q.Fields(2).AsInteger(), {q.Fields(10).AsString(), q.Fields(11).AsString(), q.Fields(3).AsInteger()}});
            continue;
        }
        CrtMensaje c;
        c.consignatario = q.Fields(2).AsInteger();
        c.remitente = q.Fields(3).AsInteger();
        c.destinatario = q.Fields(4).AsInteger();
        c.destino = q.Fields(5).AsInteger();
        c.peligrosa = q.Fields(6).AsInteger() == 1;
        // A CRT in two manifests goes in part whatever its packages; one in a single manifest goes
        // in part if, say, 60 of its 100 packages are carried. The sums are compared through
        // milesimas so that tiny floating point differences do not count.
        c.parcial = q.Fields(7).AsInteger() > 1 || milesimas(q.Fields(8).AsFloat()) != milesimas(q.Fields(9).AsFloat());
        r.insert(codigo, std::move(c));
    }
    q.Close();
    // Each CRT's lines by their number, as a manifest line names them by position.
    std::stable_sort(lineas.begin(), lineas.end(), [](const LineaLeida& a, const LineaLeida& b) {
        // Lines read as (8,1), (7,2), (7,1) become (7,1), (7,2), (8,1), so appending them in turn
        // leaves each CRT's own list in line order.
        return a.numero != b.numero ? a.numero < b.numero : a.linea < b.linea;
    });
    // A line whose CRT gave no row is dropped here. The texts are moved out, so lineas must not be
    // read after this loop.
    for (LineaLeida& l : lineas)
        if (auto it = r.find(l.numero); it != r.end())
            it->lineas.push_back(std::move(l.datos));
    return r;
}

// The customers `codigos` name, as the customers' object loads them (its row of iclientes), in
// one statement for the message; one without a row reads empty, as a cleared object. The codes
// of their document types come through `documentos`, each asked once.
QHash<int, ClienteMensaje> clientes_del_mensaje(DBConn& db, const QList<int>& codigos, PorCodigo<QString>& documentos)
{
    QHash<int, ClienteMensaje> r;
    // Each code asked for gets a blank entry before the query. armo_partes_conocimiento looks
    // customers up without testing the result and depends on this.
    for (const int c : codigos)
        r.insert(c, ClienteMensaje{});
    if (!codigos.isEmpty()) {
        QVariantList valores;
        TVtxQuery q(db);
        q.SQL.Add(QStringLiteral("select codigo, pais, tipodocumento, numerodocumento, nombre, direccion from iclientes"));
        q.SQL.Add(QStringLiteral("where codigo") + lugares_en(codigos, valores));
        for (q.AbroPreparada(valores); !q.Eof(); q.Next()) {
            const auto it = r.find(q.Fields(0).AsInteger());
            if (it == r.end())
                continue;
            it->pais = q.Fields(1).AsInteger();
            it->tipo_documento = q.Fields(2).AsInteger();
            it->documento = q.Fields(3).AsString();
            it->nombre = q.Fields(4).AsString();
            it->direccion = q.Fields(5).AsString();
        }
        q.Close();
    }
    // This also covers customers that had no row, whose document type is still 0.
    for (ClienteMensaje& c : r)
        c.codigo_documento = documentos(c.tipo_documento);
    return r;
}

// The carried CRTs as the message writes them, read at once.
QHash<int, CrtMensaje> crts_del_manifiesto(const ObjetosMensajeDna& o)
{
    QList<int> codigos;
    // The order of the keys does not matter, since the result is looked up by cod_crt.
    for (const auto& p : o.manifiesto.crts)
        codigos << p->cod_crt;
    return crts_del_mensaje(o.crts.base(), codigos);
}

// The customers, their document types and the destinations of the waybills repeat from one to
// the next: each is read once for this message.
QHash<int, ClienteMensaje> clientes_de_los_crts(const ObjetosMensajeDna& o, const QHash<int, CrtMensaje>& leidos,
                                                PorCodigo<QString>& documentos)
{
    // Two waybills with parties 5, 6, 7 and 5, 8, 6 give four codes, not six. All three roles are
    // gathered, so any party of a waybill can be found later.
    QList<int> partes_leidas;
    for (const CrtMensaje& c : leidos)
        for (const int p : {c.consignatario, c.remitente, c.destinatario})
            if (!partes_leidas.contains(p))
                partes_leidas << p;
    return clientes_del_mensaje(o.maestros.clientela->base(), partes_leidas, documentos);
}

// The waybill's consignee, sender and addressee: their documents only when they are of this
// country.
void armo_partes_conocimiento(const CrtMensaje& c, const QHash<int, ClienteMensaje>& clientes_leidos, QStringList& l)
{
    // The lookup is not tested: clientes_leidos must have been built from the same CRTs, as
    // clientes_de_los_crts does, or this would read past the end.
    const ClienteMensaje& consignatario = *clientes_leidos.constFind(c.consignatario);
    const bool local = consignatario.pais == kPaisPropio;
    elemento(l, "ConsignatarioTipoDocumento", local ? consignatario.codigo_documento : QString());
    elemento(l, "ConsignatarioDocumento", local ? dae_tal_cual(consignatario.documento) : QString());
    // A local consignee with document type 2 is identified by its document and goes without a
    // name. A foreign one is the reverse: name written, document elements empty.
    elemento(l, "ConsignatarioNombre",
             local && consignatario.tipo_documento == 2 ? QString() : dae_texto(consignatario.nombre, 60));
    vacios(l, {"EndosoLugar", "MercaderiaDestino"});

    // Ties each party to its four element names, so the loop writes all of the sender before the
    // addressee. Their names and addresses go whatever the country; the documents depend on it.
    const struct {
        int codigo;
        const char* tipo;
        const char* documento;
        const char* nombre;
        const char* direccion;
    } partes[] = {
        {c.remitente, "RemitenteTipoDocumento", "RemitenteDocumento", "RemitenteNombre", "RemitenteDireccion"},
        {c.destinatario, "DestinatarioTipoDocumento", "DestinatarioDocumento", "DestinatarioNombre",
         "DestinatarioDireccion"},
    };
    for (const auto& parte : partes) {
        const ClienteMensaje& cli = *clientes_leidos.constFind(parte.codigo);
        const bool propio = cli.pais == kPaisPropio;
        elemento(l, parte.tipo, propio ? cli.codigo_documento : QString());
        elemento(l, parte.documento, propio ? dae_tal_cual(cli.documento) : QString());
        elemento(l, parte.nombre, dae_texto(cli.nombre, 30));
        elemento(l, parte.direccion, dae_texto(cli.direccion, 30));
    }
}

// The waybill's last image, when it has an operation to declare.
void armo_imagen_conocimiento(const Mic_CRT& item, QStringList& l)
{
    // The pointer is null when there is no image to give. In that case, or when the last image has
    // no operation, the caller's Imagenes element stays empty.
    const mic_crt_imagen* imagen = item.imagenes.get_imagen_ultima();
    if (imagen && !imagen->operacion.isEmpty()) {
        l << QStringLiteral("<Imagen>");
        elemento(l, "ImagenNumeroSecuencial", dae_entero(imagen->secuencial));
        elemento(l, "ImagenNumero", dae_entero(imagen->imagen));
        elemento(l, "RegistroTipo", dae_tal_cual(imagen->operacion.toUpper()));
        l << QStringLiteral("</Imagen>");
    }
}

}  // namespace

QString texto_ruta_mic(const QString& ruta1, const QString& ruta2, const QString& ruta3)
{
    // An empty middle part leaves a double space: "RUTA 5", "" and "RUTA 26" join as "RUTA 5  RUTA
    // 26", which the loop below reduces to "RUTA 5 RUTA 26".
    QString r = recorto(ruta1 + QLatin1Char(' ') + ruta2 + QLatin1Char(' ') + ruta3);
    // One pass is not enough for longer runs: four spaces become two, and the second pass makes
    // them one.
    while (r.contains(QLatin1String("  ")))
        r.replace(QLatin1String("  "), QLatin1String(" "));
    return codifico_saltos(QStringLiteral("IN"), r);
}

// ---- Queue and folders -----------------------------------------------------------------------

Mics_a_Enviar::Mics_a_Enviar()
{
    // The three folders are asked for together, and the positions below must follow the order of
    // this list.
    const QStringList carpetas = doy_directorios({QStringLiteral("IN"), QStringLiteral("OUT"), QStringLiteral("TEMP")});
    dir_in = carpetas.at(0);
    dir_out = carpetas.at(1);
    dir_temp = carpetas.at(2);
}

QString Mics_a_Enviar::doy_directorio(const QString& clave)
{
    // front is valid because the list returned has one entry for each key asked, even when no
    // folder was found.
    return doy_directorios({clave}).front();
}

// Gives the folder of each key, in the order of claves. The registry value wins, then the ini
// file's, and DIR_TEMP alone has a default after that. Any other folder found nowhere comes back
// empty, so callers have to deal with an empty path.
QStringList Mics_a_Enviar::doy_directorios(const QStringList& claves)
{
    QStringList valores;
    for (const QString& clave : claves)
        valores << QStringLiteral("DIR_") + clave.toUpper();
    QStringList carpetas = leo_registros(valores);
    // The ini file's key of each folder the registry leaves empty, all read together.
    QList<qsizetype> sin_valor;
    QStringList claves_ini;
    for (qsizetype i = 0; i < claves.size(); ++i) {
        if (!carpetas.at(i).isEmpty())
            continue;
        const QString& clave = claves.at(i);
        // Remembers which position each ini key belongs to. If the second and third folders are
        // empty, sin_valor is 1, 2 and the first ini value goes to carpetas[1]. A key with no ini
        // name still adds an entry, which keeps both lists in step.
        sin_valor << i;
        claves_ini << (clave == QLatin1String("IN")    ? QStringLiteral("ENTRADA")
                       : clave == QLatin1String("OUT") ? QStringLiteral("SALIDA")
                       : clave == QLatin1String("TEMP") ? QStringLiteral("TEMPORAL")
                                                        : QString());
    }
    if (!claves_ini.isEmpty()) {
        const QStringList de_ini = leo_ini_registros(QStringLiteral("DRAVOLT.INI"), QStringLiteral("VAN"), claves_ini);
        for (qsizetype j = 0; j < sin_valor.size(); ++j) {
            if (de_ini.at(j).isEmpty())
                continue;
            // A folder found in the ini file is copied to the registry, so later reads find it
            // there and do not need the file again.
            grabo_registro(valores.at(sin_valor.at(j)), de_ini.at(j));
            carpetas[sin_valor.at(j)] = de_ini.at(j);
        }
    }
    // The default is returned without being stored, so it is worked out again each time until a
    // value is set.
    for (qsizetype i = 0; i < claves.size(); ++i)
        if (carpetas.at(i).isEmpty() && valores.at(i) == QLatin1String("DIR_TEMP"))
            carpetas[i] = carpeta_trabajo_defecto(valores.at(i));
    return carpetas;
}

// Empties the temporary, input and output folders, in that order. It stops at the first one that
// fails, with a message, and the folders before it have already been emptied by then.
bool Mics_a_Enviar::limpio_directorios()
{
    const struct {
        const QString& carpeta;
        const char* mensaje;
    } carpetas[] = {
        {dir_temp, "Directorio Temporal Incorrecto"},
        {dir_in, "Directorio de Entrada Incorrecto"},
        {dir_out, "Directorio de Salida Incorrecto"},
    };
    for (const auto& c : carpetas) {
        // The tests run from left to right and the deletion comes last, so a refused folder is not
        // touched. The length test turns away an empty path and a bare drive root such as C:\,
        // which has 3 characters.
        if (c.carpeta.size() < 4 || !puedo_borrar_archivos_en(c.carpeta) || !borro_archivos_directorio(c.carpeta)) {
            muestro_mensaje_error(QString::fromUtf8(c.mensaje));
            return false;
        }
    }
    return true;
}

// The lookups one message repeats: document types, cities, customs offices and places, each kept
// by code. The functions hold a reference to the ObjetosMensajeDna they were given, so a Leidos
// must not outlive it.
struct Mics_a_Enviar::Leidos {
    explicit Leidos(const ObjetosMensajeDna& o)
        : documentos([&o](int tipo) { return dae_codigo_documento(o.maestros.tipos_documento, tipo); }),
          ciudad([&o](int codigo) { return nombre_ciudad(o, codigo, 30); }),
          iso([&o](int codigo) { return iso_ciudad(o, codigo); }),
          aduana([&o](int codigo) { return codigo_aduana(o, codigo); }),
          lugar([&o](int codigo) { return codigo_lugar(o, codigo); })
    {
    }
    PorCodigo<QString> documentos;
    PorCodigo<QString> ciudad;      // the name cut to 30
    PorCodigo<QString> iso;
    PorCodigo<QString> aduana;
    PorCodigo<QString> lugar;
};

// ---- The message ------------------------------------------------------------------------------

void Mics_a_Enviar::armo_mensaje_ws(const ObjetosMensajeDna& o, int empresa, int codigo, QStringList& l)
{
    // l is emptied first and filled at the very end from r. If anything throws in between, the
    // caller is left with an empty list and not with half a message.
    l.clear();
    Leidos leidos(o);
    m_leidos = &leidos;
    // m_leidos points to a local object, so it has to be cleared on every way out, exceptions
    // included. Suelto does it in its destructor, and being declared after leidos it runs before
    // leidos is destroyed.
    const struct Suelto {
        Leidos*& p;
        ~Suelto() { p = nullptr; }
    } suelto{m_leidos};
    QStringList r;
    dravolt::empresa& emp = *o.maestros.companias;
    mic& m = o.manifiesto;
    // The later sections read the company from this shared object without loading it again, so
    // nothing may load another company into it until the message is complete.
    emp.cargo(empresa);

    r << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
    r << dae_inicio();
    elemento(r, "TipoDocumento", m_leidos->documentos(emp.tipo_doc_rep));
    elemento(r, "IdDocumento", dae_tal_cual(emp.nro_doc_rep));
    elemento(r, "FechaHoraDocumentoElectronico", dae_fecha_hora(ahora()));
    elemento(r, "CodigoIntercambio", QStringLiteral("WS_MANIFIESTO"));
    r << QStringLiteral("<Objeto>") << QStringLiteral("<Manifiestos>");

    // The sections below read the manifest in memory, so a key that does not exist stops the
    // message here instead of producing one from whatever the object holds.
    if (!m.cargo(codigo))
        throw ErrorBase(QStringLiteral("No se puede armar el mensaje a aduana: no existe el MIC de codigo %1.").arg(codigo));
    armo_manifiesto(o, r);
    r << QStringLiteral("</Manifiestos>") << QStringLiteral("</Objeto>") << QStringLiteral("</DAE>");
    l = r;
}

// Writes the sections in the order of the message, which makes the order of these calls part of
// its format. It also matters for the shared objects: armo_tripulacion loads the second driver
// over the first, so armo_conductor_y_ruta has to come before it.
void Mics_a_Enviar::armo_manifiesto(const ObjetosMensajeDna& o, QStringList& l)
{
    const bool oficializa = o.manifiesto.tipo_reg == QLatin1String("O");
    armo_cabezal_manifiesto(o, oficializa, l);
    const bool conocimientos = van_conocimientos(o);
    armo_recorrido(o, oficializa, l);
    armo_vehiculos(o, l);
    armo_conductor_y_ruta(o, l);
    armo_extranjeros(o, l);
    armo_tripulacion(o, l);
    armo_partes_manifiesto(o, conocimientos, l);
}

// The manifest's opening: its kind, number, arrival and registration, and the carrier agent.
void Mics_a_Enviar::armo_cabezal_manifiesto(const ObjetosMensajeDna& o, bool oficializa, QStringList& l)
{
    mic& m = o.manifiesto;
    dravolt::empresa& emp = *o.maestros.companias;
    l << QStringLiteral("<Manifiesto>");
    elemento(l, "TransporteTipo", dae_entero(m.tipo_transp));
    elemento(l, "ManifiestoTipo", dae_entero(m.tipo));
    elemento(l, "ManifiestoNumero", dae_tal_cual(m.numero_dna));
    elemento(l, "Recinto", dae_tal_cual(m.deposito));
    // A manifest without an arrival date is declared with today's. A stored date is text and is
    // not reformatted here.
    elemento(l, "FechaArribo",
             m.fecha_manif.isEmpty() ? hoy().toString(QStringLiteral("yyyyMMdd")) : dae_tal_cual(m.fecha_manif));
    // A manifest being made official has tipo_reg "O" but is written here as "M"; the "O" goes in
    // OperacionTipo, which armo_recorrido writes.
    elemento(l, "RegistroTipo", oficializa ? QStringLiteral("M") : dae_tal_cual(m.tipo_reg));
    // In the other cases these two elements are left out altogether, not written empty.
    if (m.mic_aut != 1 && !oficializa) {
        elemento(l, "AgenteTransportistaTipoDocumento", m_leidos->documentos(emp.tipo_doc));
        elemento(l, "AgenteTransportistaDocumento", dae_tal_cual(emp.nro_doc));
    }
}

// Decides whether the waybills go with the manifest, and is more than a question: for an
// unnumbered manifest it also changes and saves the record. Later tests override earlier ones. An
// unnumbered manifest of type "M" first gives false, then true; with mic_aut at 1 the answer is
// false in the end, though the record has been saved all the same.
bool Mics_a_Enviar::van_conocimientos(const ObjetosMensajeDna& o)
{
    mic& m = o.manifiesto;
    // Waybills go with a new manifest, not with a change or a removal of a numbered one; a
    // manifest customs never numbered is sent as new, waybills included, and stored so.
    bool conocimientos = true;
    if (m.tipo_reg == QLatin1String("B") || m.tipo_reg == QLatin1String("M"))
        conocimientos = false;
    if (!m.numerado) {
        m.marcar_como_alta();
        m.salvo(false);
        conocimientos = true;
    }
    if (m.mic_aut == 1)
        conocimientos = false;
    return conocimientos;
}

// Where the trip goes: the places, the customs offices of entry and exit, the border crossing;
// for a manifest that is not being made official, the carrier agent's data and the cities.
void Mics_a_Enviar::armo_recorrido(const ObjetosMensajeDna& o, bool oficializa, QStringList& l)
{
    const mic& m = o.manifiesto;
    dravolt::empresa& emp = *o.maestros.companias;
    vacios(l, {"LugarPartidaCodigo", "LugarDestinoCodigo", "UltimoPuerto", "MedioTransporteMatricula",
               "MedioTransporteNacionalidad", "Observacion", "MedioTransporteNombre"});
    // Filled just when tipo_reg is "O"; any other manifest sends the element empty.
    elemento(l, "OperacionTipo", oficializa ? QStringLiteral("O") : QString());
    elemento(l, "ManifiestoOriginalNumero", dae_texto(m.numero));
    // For a manifest being made official these five elements are absent, unlike those above, which
    // are present and empty.
    if (!oficializa) {
        elemento(l, "AgenteTransportistaNombre", dae_texto(emp.nombre, 30));
        elemento(l, "AgenteTransportistaPais", dae_3_digitos(emp.pais));
        elemento(l, "AgenteTransportistaDireccion", dae_texto(emp.direccion, 30));
        elemento(l, "LugarPartida", m_leidos->ciudad(m.ciudad_partida));
        elemento(l, "LugarDestino", m_leidos->ciudad(m.ciudad_destino));
    }
    // An office code of 0 or less stands for none and gives an empty element instead of digits.
    elemento(l, "AduanaIngresoCodigo", m.aduana_ingreso < 1 ? QString() : dae_3_digitos(m.aduana_ingreso));
    elemento(l, "AduanaSalidaCodigo", m.aduana_partida < 1 ? QString() : dae_3_digitos(m.aduana_partida));
    elemento(l, "FechaPasajeFrontera", dae_fecha(m.fecha_cruce));
}

// The tractor and its trailer, the effective carrier (the tractor's owner) and the trailer's
// owner, the countries, and whether the trip is in ballast. Each is read once; the tractor and
// its owner are left loaded for armo_extranjeros.
void Mics_a_Enviar::armo_vehiculos(const ObjetosMensajeDna& o, QStringList& l)
{
    const mic& m = o.manifiesto;
    dravolt::empresa& emp = *o.maestros.companias;
    camiones& camion = cargo_limpio(*o.maestros.flota, m.camion);   // a missing tractor reads empty
    elemento(l, "TractoraMatricula", dae_tal_cual(camion.matricula));

    semis& semi = *o.maestros.semirremolques;
    semi.cargo(m.semi);         // clears first: a missing trailer reads empty
    const bool hay_semi = m.semi > 0;
    // The plate goes in one of two elements according to the trailer's tipo: 0 fills
    // SemiRemolqueMatricula, any other value RemolqueMatricula. Without a trailer both are written
    // empty.
    elemento(l, "RemolqueMatricula", hay_semi && semi.tipo != 0 ? dae_tal_cual(semi.matricula) : QString());
    elemento(l, "SemiRemolqueMatricula", hay_semi && semi.tipo == 0 ? dae_tal_cual(semi.matricula) : QString());

    // The owner comes from the tractor, so the tractor must be loaded before this.
    propietarios& duenio = cargo_limpio(*o.maestros.duenios, camion.propietario);
    elemento(l, "TransportistaEfectivo", dae_texto(duenio.nombre, 25));
    // The representative's document is written when its type differs from the company's own
    // document type; with equal types both elements are empty.
    const bool rep_propio = emp.tipo_doc_rep == emp.tipo_doc;
    elemento(l, "AgenteTransportistaRepresentanteTipoDoc", rep_propio ? QString() : m_leidos->documentos(emp.tipo_doc_rep));
    elemento(l, "AgenteTransportistaRepresentanteDoc", rep_propio ? QString() : dae_tal_cual(emp.nro_doc_rep));
    elemento(l, "PaisOrigenCodigo", dae_3_digitos(m.pais_origen));
    elemento(l, "PaisDestinoCodigo", dae_3_digitos(m.pais_destino));
    // Transport type 7 is the one case that declares the carrier's representative and, when there
    // is a trailer, the trailer owner's document.
    const bool tipo7 = m.tipo_transp == 7;
    elemento(l, "TransportistaEfectivoRepresentanteTipoDoc", tipo7 ? m_leidos->documentos(duenio.tipo_doc_rep) : QString());
    elemento(l, "TransportistaEfectivoRepresentanteDoc", tipo7 ? dae_tal_cual(duenio.nro_doc_rep) : QString());
    elemento(l, "TransportistaEfectivoTipoDocumento", m_leidos->documentos(duenio.tipo_doc));
    elemento(l, "TransportistaEfectivoDocumento", dae_tal_cual(duenio.nro_doc));

    // The trailer's owner only where the message names it; the tractor's is read back after it.
    const bool duenio_semi = tipo7 && hay_semi;
    // The same object serves for both owners: from here until it is reloaded, duenio is the
    // trailer's owner.
    if (duenio_semi)
        cargo_limpio(duenio, semi.propietario);
    elemento(l, "RemolqueDuenoTipoDocumento", duenio_semi ? m_leidos->documentos(duenio.tipo_doc) : QString());
    elemento(l, "RemolqueDuenoDocumento", duenio_semi ? dae_tal_cual(duenio.nro_doc) : QString());
    // Without this reload armo_extranjeros would take the country and rol of the trailer's owner
    // for those of the effective carrier.
    if (duenio_semi)
        cargo_limpio(duenio, camion.propietario);

    QString lastre;
    // With mic_aut at 1 the ballast answer is the one recorded in lastre_aut. Otherwise it follows
    // from the waybills: none means in ballast, one or more means not.
    if (m.mic_aut == 1)
        lastre = dae_si_no(m.lastre_aut == 1);
    else
        lastre = dae_si_no(m.crts.Count() == 0);
    elemento(l, "Lastre", lastre);
}

// The driver, the dates, the route and the cities, customs offices and operative places of it.
void Mics_a_Enviar::armo_conductor_y_ruta(const ObjetosMensajeDna& o, QStringList& l)
{
    const mic& m = o.manifiesto;
    chofer& conductor = cargo_limpio(*o.maestros.choferes, m.chofer);
    elemento(l, "ConductorNombre", dae_texto(conductor.nombre, 30));
    QString cod_doc;
    // If the document type cannot be found, both elements below go empty, so a document number is
    // not declared without its type.
    const bool hay_doc = codigo_documento_corto(o, conductor.tipo_doc, cod_doc);
    elemento(l, "ConductorTipoDocumento", hay_doc ? cod_doc : QString());
    elemento(l, "ConductorDocumento", hay_doc ? dae_tal_cual(conductor.nro_doc) : QString());
    elemento(l, "FechaLlegadaPrevista", dae_fecha(m.fecha_llegada));
    elemento(l, "PlazoOrigenDestino", dae_entero(m.dias));
    // The three route fields are joined and their spaces reduced before the cut to 100, so blank
    // fields do not use up the room.
    elemento(l, "RutaDescripcion", dae_texto(texto_ruta_mic(m.ruta1, m.ruta2, m.ruta3), 100));
    elemento(l, "CiudadPartidaCodigo", m_leidos->iso(m.ciudad_partida));
    elemento(l, "CiudadSalidaCodigo", m_leidos->iso(m.ciudad_salida));
    elemento(l, "CiudadEntradaCodigo", m_leidos->iso(m.ciudad_entrada));
    elemento(l, "AduanaEntradaCodigo", m_leidos->aduana(m.aduana_entrada));
    elemento(l, "LugarOperativoEntradaCodigo", m_leidos->lugar(m.lugar_op_entrada));
    elemento(l, "CiudadDestinoCodigo", m_leidos->iso(m.ciudad_destino));
    elemento(l, "AduanaDestinoCodigo", m_leidos->aduana(m.aduana_destino));
    elemento(l, "LugarOperativoDestinoCodigo", m_leidos->lugar(m.lugar_op_destino));
    vacios(l, {"PaisTrasbordoCodigo", "CiudadTrasbordoCodigo", "AduanaTrasbordoCodigo", "LugarOperativoTrasbordoCodigo"});
    elemento(l, "TransitoAduanero", dae_si_no(m.transito));
}

// The foreign documents of the agent's representative and of the effective carrier, the
// tractor's capacity and year, and the mobile for messages; the tractor and its owner as
// armo_vehiculos left them loaded.
void Mics_a_Enviar::armo_extranjeros(const ObjetosMensajeDna& o, QStringList& l)
{
    const mic& m = o.manifiesto;
    dravolt::empresa& emp = *o.maestros.companias;
    const camiones& camion = *o.maestros.flota;
    const propietarios& duenio = *o.maestros.duenios;
    // The opposite of the local documents: a company of this country leaves the element empty, any
    // other sends nro_doc_ex cut to 15 characters.
    elemento(l, "AgenteTransportistaRepresentanteDocExtranjero",
             emp.pais == kPaisPropio ? QString() : dae_tal_cual(corto_caracteres(emp.nro_doc_ex, 15)));
    // For the effective carrier the foreign document is taken from the owner's rol field, under
    // the same country rule.
    elemento(l, "TransportistaEfectivoRepresentanteDocExtranjero",
             duenio.pais == kPaisPropio ? QString() : dae_tal_cual(corto_caracteres(duenio.rol, 15)));
    elemento(l, "MedioTransporteCapacidadArrastre", dae_decimal(arrastre_en_toneladas(camion.arrastre), 8, 1));
    elemento(l, "MedioTransporteAnoFabricacion", dae_entero(camion.ano));
    // The mobile goes when the manifest has no waybills, or when the company has oea set; with
    // waybills and no oea the element is empty.
    const bool con_celular = m.crts.Count() == 0 || emp.oea;
    elemento(l, "MicCelularSMS", con_celular ? dae_tal_cual(m.celular) : QString());
}

// Adds the second driver and the number of people. It reuses the object that held the first
// driver, which from then on holds the second, so nothing after this may count on finding the
// first one there.
void Mics_a_Enviar::armo_tripulacion(const ObjetosMensajeDna& o, QStringList& l)
{
    const mic& m = o.manifiesto;
    chofer& conductor = *o.maestros.choferes;
    QString cod_doc;
    // The second driver and the passengers are declared since 5 October 2020.
    if (hoy().toString(QStringLiteral("yyyyMMdd")) >= QLatin1String("20201005")) {
        // Starts at 1 for the first driver. With a second driver declared and 2 passengers the
        // total written is 1 + 1 + 2 = 4.
        int cantidad = 1;
        if (m.segundoChofer > 0) {
            conductor.inicializo();
            // The second driver counts when both the record and its document type are found.
            // Failing either, none of the three elements is written and the total does not include
            // that driver.
            if (conductor.cargo(m.segundoChofer) && codigo_documento_corto(o, conductor.tipo_doc, cod_doc)) {
                ++cantidad;
                elemento(l, "ConductorNombre2", dae_tal_cual(conductor.nombre));
                elemento(l, "ConductorTipoDocumento2", cod_doc);
                elemento(l, "ConductorDocumento2", dae_tal_cual(conductor.nro_doc));
            }
        }
        elemento(l, "CantidadPasajeros", dae_entero(cantidad + m.cantidadPasajeros));
    }
}

// The waybills (when they go), containers, seals, countries on the way and authorised operators.
void Mics_a_Enviar::armo_partes_manifiesto(const ObjetosMensajeDna& o, bool conocimientos, QStringList& l)
{
    mic& m = o.manifiesto;
    l << QStringLiteral("<Conocimientos>");
    // The enclosing element is written either way, so a message without waybills carries an empty
    // Conocimientos.
    if (conocimientos)
        armo_conocimiento(o, l);
    l << QStringLiteral("</Conocimientos>");
    l << QStringLiteral("<Contenedores>");
    armo_contenedor(o, l);
    l << QStringLiteral("</Contenedores>");
    l << QStringLiteral("<Precintos>");
    armo_precinto(o, l);
    l << QStringLiteral("</Precintos>");
    l << QStringLiteral("<PaisesDePaso>");
    armo_paises_paso(o, l);
    l << QStringLiteral("</PaisesDePaso>");
    // Unlike the sections above, nothing at all is written when there are no operators. Xml can
    // return its text ending in a line break, which is cut because the list holds lines without
    // one.
    if (m.OEA.Count() > 0) {
        QString oea = m.OEA.Xml(o.maestros.paises);
        if (oea.endsWith(QLatin1String("\r\n")))
            oea.chop(2);
        l << oea;
    }
    l << QStringLiteral("</Manifiesto>");
}

// ---- Records ----------------------------------------------------------------------------------

void Mics_a_Enviar::armo_conocimiento(const ObjetosMensajeDna& o, QStringList& l)
{
    mic& m = o.manifiesto;
    // Worked out once for the whole manifest: with one waybill it says no, with two or more each
    // of them says yes.
    const QString consolidado = dae_si_no(m.crts.Count() > 1);
    // Waybills and customers are read here, before the loop, so the loop does not query for them
    // again with each waybill.
    const QHash<int, CrtMensaje> leidos = crts_del_manifiesto(o);
    const QHash<int, ClienteMensaje> clientes_leidos = clientes_de_los_crts(o, leidos, m_leidos->documentos);
    // This reorders the manifest's own list, not a copy, so the caller finds the waybills in the
    // new order afterwards.
    m.crts.ordenar_por_nro_dna();
    for (auto& p : m.crts) {
        Mic_CRT& item = *p;
        l << QStringLiteral("<Conocimiento>");
        // A waybill customs has not numbered has numero_dna 0 and goes by numero_armado: 0 and 3
        // give 3, while 5 and 3 give 5.
        elemento(l, "ConocimientoNumeroSecuencial", dae_3_digitos(item.numero_dna != 0 ? item.numero_dna : item.numero_armado));
        elemento(l, "ConocimientoOriginalNumero", dae_tal_cual(item.numero_crt));
        elemento(l, "PuertoEmbarque");
        const auto leido = leidos.constFind(item.cod_crt);
        // A waybill of the manifest whose CRT was not read stops the whole message, rather than
        // going out with blank parties.
        if (leido == leidos.cend())
            throw ErrorBase(error_mensaje(o, QStringLiteral("no se pudo cargar el CRT ") + nombre_crt(item) + QLatin1Char('.')));
        const CrtMensaje& c = *leido;
        // An operation of "I" is sent as an empty RegistroTipo. A blank operation on an unnumbered
        // waybill becomes "A", and this is set on the item itself, so the manifest in memory keeps
        // it. A blank one on a numbered waybill stays blank.
        if (item.operacion == QLatin1String("I")) {
            elemento(l, "RegistroTipo");
        } else {
            if (item.operacion.isEmpty() && item.numero_dna == 0)
                item.operacion = QStringLiteral("A");
            elemento(l, "RegistroTipo", dae_tal_cual(item.operacion));
        }
        vacios(l, {"OperacionTipo", "ConocimientoTipo", "ConocimientoMasterNumero", "PuertoDescarga"});
        armo_partes_conocimiento(c, clientes_leidos, l);
        elemento(l, "MercaderiaDestinoFinal", m_leidos->ciudad(c.destino));
        elemento(l, "MercaderiaPeligrosa", dae_si_no(c.peligrosa));
        elemento(l, "FleteMonto", dae_decimal(item.monto_flete(), 15, 2));
        elemento(l, "SeguroMonto", dae_decimal(item.monto_seguro(), 15, 2));
        elemento(l, "Consolidado", consolidado);
        elemento(l, "Fraccionado", dae_si_no(c.parcial));
        l << QStringLiteral("<Lineas>");
        for (const auto& p2 : item.lineas) {
            const Mic_linea& linea = *p2;
            // linea counts from 1, so both ends are tested before it is used as an index: 0, or 3
            // in a CRT with 2 lines, stops the message and the error names the CRT and the line.
            if (linea.linea < 1 || static_cast<size_t>(linea.linea) > c.lineas.size())
                throw ErrorBase(error_mensaje(o, QStringLiteral("el CRT ") + nombre_crt(item) + QStringLiteral(" no tiene la linea ")
                                              + QString::number(linea.linea) + QLatin1Char('.')));
            const CrtMensaje::Linea& lin_crt = c.lineas[static_cast<size_t>(linea.linea - 1)];
            armo_linea(linea, lin_crt.tipobulto, lin_crt.descripcion, lin_crt.moneda, l);
        }
        l << QStringLiteral("</Lineas>");
        l << QStringLiteral("<Imagenes>");
        armo_imagen_conocimiento(item, l);
        l << QStringLiteral("</Imagenes>");
        l << QStringLiteral("</Conocimiento>");
    }
}

// Joins two sources: weight, packages and value are what this manifest line carries, while package
// type, description and currency are those of the CRT line, passed in by the caller.
void Mics_a_Enviar::armo_linea(const Mic_linea& linea, const QString& tipobulto, const QString& descripcion, int moneda,
                               QStringList& l)
{
    l << QStringLiteral("<Linea>");
    elemento(l, "LineaNumero", dae_3_digitos(linea.linea));
    elemento(l, "RegistroTipo", dae_tal_cual(linea.operacion));
    elemento(l, "PesoBruto", dae_decimal(linea.pesobruto, 17, 3));
    elemento(l, "BultoTipo", dae_tal_cual(tipobulto));
    elemento(l, "BultoCantidad", dae_decimal(linea.bultos, 17, 3));
    elemento(l, "Marcas");
    elemento(l, "MercaderiaDescripcion", dae_texto(descripcion, 250));
    vacios(l, {"DepositoFinalCodigo", "MercaderiaPeligrosaCodigo", "OperacionTipo", "ActaTexto"});
    elemento(l, "ValorDeclaradoImporte", dae_decimal(linea.valor, 16, 2));
    elemento(l, "ValorDeclaradoMoneda", dae_3_digitos(moneda));
    l << QStringLiteral("<ContenedoresLinea>");
    armo_contenedor_linea(linea, l);
    l << QStringLiteral("</ContenedoresLinea>");
    l << QStringLiteral("</Linea>");
}

void Mics_a_Enviar::armo_contenedor_linea(const Mic_linea& linea, QStringList& l)
{
    // One entry for each container linked to the line, with the packages of the line that go in
    // it. A line without links leaves its ContenedoresLinea empty.
    for (const auto& a : linea.Asoc_Cont) {
        l << QStringLiteral("<ContenedorLinea>");
        elemento(l, "ContenedorNumero", dae_tal_cual(a->contenedor));
        elemento(l, "RegistroTipo", dae_tal_cual(a->operacion));
        elemento(l, "CantidadBultos", dae_decimal(a->bultos, 17, 3));
        l << QStringLiteral("</ContenedorLinea>");
    }
}

// Writes the containers that have an operation to declare; one with a blank operation is passed
// over. When the manifest itself is of type "B" none are listed, whatever their operations.
void Mics_a_Enviar::armo_contenedor(const ObjetosMensajeDna& o, QStringList& l)
{
    const mic& m = o.manifiesto;
    if (m.tipo_reg == QLatin1String("B"))
        return;
    static const char* const kPrecintos[] = {"Precinto1", "Precinto2", "Precinto3", "Precinto4", "Precinto5",
                                             "Precinto6", "Precinto7", "Precinto8", "Precinto9"};
    for (const auto& p : m.Contenedores) {
        const Contenedor& c = *p;
        if (c.operacion.isEmpty())
            continue;
        l << QStringLiteral("<Contenedor>");
        elemento(l, "ContenedorNumero", dae_tal_cual(c.numero));
        elemento(l, "RegistroTipo", dae_tal_cual(c.operacion));
        elemento(l, "Calificador", dae_tal_cual(c.calificador));
        elemento(l, "TamanoCodigo", dae_tal_cual(c.tamano));
        elemento(l, "CompletoCodigo", c.lleno ? QStringLiteral("5") : QStringLiteral("4"));
        elemento(l, "PesoBruto", dae_decimal(c.Peso_Bruto, 17, 3));
        // Seals are numbered from 1 and the name table from 0, so seal 1 takes kPrecintos[0] and
        // seal 9 kPrecintos[8]. All nine elements are written, whether or not the container has
        // that many seals.
        for (int i = 1; i <= 9; ++i)
            elemento(l, kPrecintos[i - 1], dae_tal_cual(limpio_id_documento(c.precinto_n(i))));
        vacios(l, {"DepositoDestinoCodigo", "ManifiestoDestinoNumero"});
        elemento(l, "ManifiestoDestinoFechaSalida", QStringLiteral("0"));
        vacios(l, {"OperacionTipo", "Observacion"});
        l << QStringLiteral("</Contenedor>");
    }
}

// Writes the manifest's own seals, as opposed to those of each container. They go while the
// manifest has no customs number, which is why the operation can be a fixed "A"; once it is
// numbered the section stays empty.
void Mics_a_Enviar::armo_precinto(const ObjetosMensajeDna& o, QStringList& l)
{
    const mic& m = o.manifiesto;
    if (!m.numero_dna.isEmpty())
        return;
    for (const auto& p : m.Precintos) {
        l << QStringLiteral("<Precinto>");
        elemento(l, "PrecintoNumero", dae_tal_cual(p->precinto));
        elemento(l, "RegistroTipo", QStringLiteral("A"));
        l << QStringLiteral("</Precinto>");
    }
}

// Writes the countries on the way in the order of the manifest's list. The codes come through
// m_leidos, so this works just while armo_mensaje_ws is running.
void Mics_a_Enviar::armo_paises_paso(const ObjetosMensajeDna& o, QStringList& l)
{
    int n = 0;
    for (const auto& p : o.manifiesto.Paises_Paso) {
        l << QStringLiteral("<PaisDePaso>");
        // The number is the position in this message, starting at 1, and not a stored one:
        // removing a country shifts the numbers of those after it.
        elemento(l, "PaisDePasoNumeroSecuencial", dae_entero(++n));
        elemento(l, "PaisDePasoCodigo", dae_3_digitos(p->pais));
        elemento(l, "CiudadEntradaCodigo", m_leidos->iso(p->ciudad_entrada));
        elemento(l, "AduanaDeEntradaCodigo", m_leidos->aduana(p->aduana_entrada));
        elemento(l, "LugarOperativoEntradaCodigo", m_leidos->lugar(p->lugar_entrada));
        elemento(l, "CiudadSalidaCodigo", m_leidos->iso(p->ciudad_salida));
        elemento(l, "AduanaSalidaCodigo", m_leidos->aduana(p->aduana_salida));
        elemento(l, "LugarOperativoSalidaCodigo", m_leidos->lugar(p->lugar_salida));
        elemento(l, "RegistroTipo", dae_tal_cual(p->operacion));
        l << QStringLiteral("</PaisDePaso>");
    }
}

}  // namespace dravolt
