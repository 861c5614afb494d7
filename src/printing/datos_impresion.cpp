#include "printing/datos_impresion.h"

#include "base/bitacora.h"
#include "base/funciones.h"
#include "database/consultas.h"
#include "database/filas_sqlite.h"
#include "database/sentencias_preparadas.h"
#include "database/transaccion.h"
#include "crt/te_crt.h"
#include "mic/numero_impreso.h"
#include "mic/te_mic.h"
#include "printing/armado_campos.h"
#include "printing/crts_del_armado.h"
#include "printing/te_datos.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <charconv>
#include <optional>

namespace dravolt {

std::unique_ptr<DatosImpresion> gl_datos_impresion_mic;
std::unique_ptr<DatosImpresion> gl_datos_impresion_crt;
std::unique_ptr<DatosImpresion> gl_datos_impresion_miccrt;

namespace {

const QString kFinLinea = QStringLiteral("\r\n");

QString entre_comillas_simples(const QString& s)
{
    QString x = s;
    x.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + x + QLatin1Char('\'');
}

QString escapo_valor(const QString& s)
{
    QString x = s;
    x.replace(QLatin1String("&"), QLatin1String("&amp;"));
    x.replace(QLatin1String("\""), QLatin1String("&quot;"));
    x.replace(QLatin1String("'"), QLatin1String("&apos;"));
    x.replace(QLatin1String("<"), QLatin1String("&lt;"));
    x.replace(QLatin1String(">"), QLatin1String("&gt;"));
    return x;
}

// The program's own temporary folder of this run, removed when the program ends.
QString carpeta_temporal_ejecucion()
{
    static QTemporaryDir carpeta(QDir(QDir::tempPath()).filePath(QStringLiteral("dravolt-impresion-XXXXXX")));
    return carpeta.path();
}

// The mask of the field's first FLOAT part: the one its number was printed with.
QString mascara_float(const TArmado_campos::TCampo& c)
{
    for (const auto& v : c.valores)
        if (v->tipo_formato == QLatin1String("FLOAT"))
            return v->formato;
    return QString();
}

bool es_uno_de(const QString& nombre, std::initializer_list<const char*> nombres)
{
    for (const char* n : nombres)
        if (nombre == QLatin1String(n))
            return true;
    return false;
}

// A stored line's package type, for the lines of its CRT and number.
struct TipoDeLinea {
    Mic_CRT* crt;
    int linea;
    QString tipo;
};

// The cover and the goods lines print each line's package type: every line of a CRT gets the
// type of the first stored line of that CRT and number that has one.
void completo_tipos_de_bulto(const std::vector<TipoDeLinea>& tipos)
{
    for (const TipoDeLinea& t : tipos)
        for (const auto& l : t.crt->lineas)
            if (l->linea == t.linea && l->tipoBulto.isEmpty())
                l->tipoBulto = t.tipo;
}

// What the manifest's assembly reads of the manifest itself, as CargoXImpresion leaves it for
// the assembly: the company and destination of its header, what boxes 4 and 6 print (its
// numbers, kind, offices and dates), and its CRTs (but those removed) with
// the number of each and their allocated lines' numbers, packages and package types, in order
// (the lines read once). The rest of a whole load (the header's other
// fields, seals, countries of passage, containers, operators, and the CRTs read twice) the
// assembly does not use. False when there is no such manifest.
bool cargo_mic_para_armado(mic& M, DBConn& db, int codigo)
{
    M.inicializo();
    const QVariantList cabezal = ejecuto_preparada(
        db,
        QStringLiteral("select empresa, pais_destino, numero, numero_dna, tipo, aduana_partida, aduana_ingreso, "
                       "fecha_manif, fecha_emision from TR600007 where codigo=?"),
        {codigo});
    if (cabezal.isEmpty())
        return false;
    M.empresa = Campo(QStringLiteral("empresa"), cabezal.value(0)).AsInteger();
    M.pais_destino = Campo(QStringLiteral("pais_destino"), cabezal.value(1)).AsInteger();
    M.numero = Campo(QStringLiteral("numero"), cabezal.value(2)).AsString();
    M.numero_dna = Campo(QStringLiteral("numero_dna"), cabezal.value(3)).AsString().trimmed();
    M.tipo = Campo(QStringLiteral("tipo"), cabezal.value(4)).AsInteger();
    M.aduana_partida = Campo(QStringLiteral("aduana_partida"), cabezal.value(5)).AsInteger();
    M.aduana_ingreso = Campo(QStringLiteral("aduana_ingreso"), cabezal.value(6)).AsInteger();
    M.fecha_manif = Campo(QStringLiteral("fecha_manif"), cabezal.value(7)).AsString().trimmed();
    M.fecha_emision = TVtxQuery::strYYYYMMDDtodate(Campo(QStringLiteral("fecha_emision"), cabezal.value(8)).AsString());
    M.crts.inicializar();
    leo_preparada(db,
                  QStringLiteral("select a.cod_crt, c.numero from TR600008 a left join TR600004 c on c.codigo = a.cod_crt "
                                 "where a.codigo=? and a.operacion <> 'B' order by a.orden"),
                  {codigo}, [&](QSqlQuery& q) {
                      while (q.next()) {
                          const int cod = Campo(QStringLiteral("cod_crt"), q.value(0)).AsInteger();
                          Mic_CRT& c = M.crts.agrego_crt(cod);
                          c.cod_crt = cod;
                          c.numero_crt = Campo(QStringLiteral("numero_crt"), q.value(1)).AsString();
                      }
                  });
    std::vector<TipoDeLinea> tipos;
    leo_preparada(db,
                  // In the order of the manifest's lines (its key's index, no sort): each CRT
                  // gets its own lines in that order.
                  QStringLiteral("select cod_crt, linea, bultos, tipobulto from TR600009 where codigo=? "
                                 "order by orden"),
                  {codigo}, [&](QSqlQuery& q) {
                      while (q.next())
                          if (Mic_CRT* c = M.crts.get_cod_crt(Campo(QStringLiteral("cod_crt"), q.value(0)).AsInteger())) {
                              Mic_linea& l = c->lineas.add();
                              l.linea = Campo(QStringLiteral("linea"), q.value(1)).AsInteger();
                              l.bultos = Campo(QStringLiteral("bultos"), q.value(2)).AsFloat();
                              tipos.push_back({c, l.linea, Campo(QStringLiteral("tipobulto"), q.value(3)).AsString()});
                          }
                  });
    completo_tipos_de_bulto(tipos);
    return true;
}

}  // namespace

// ---- TXMLGenDataPacket ----------------------------------------------------------------------

void TXMLGenDataPacket::AddAtribute(const QString& Name, TAttributeTypes AttType, int AttLen)
{
    Attributes.push_back({Name, AttType, AttLen});
}

void TXMLGenDataPacket::AddData(const QStringList& datos)
{
    Data.push_back(datos);
}

QByteArray TXMLGenDataPacket::contenido() const
{
    QStringList l;
    l << QStringLiteral("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'")
      << QStringLiteral("  xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'")
      << QStringLiteral("  xmlns:rs='urn:schemas-microsoft-com:rowset'") << QStringLiteral("  xmlns:z='#RowsetSchema'>")
      << QStringLiteral("<s:Schema id='RowsetSchema'>")
      << QStringLiteral("  <s:ElementType name='row' content='eltOnly' rs:updatable='true'>") << QString();
    int n = 0;
    for (const TAttribute& a : Attributes) {
        ++n;
        l << QStringLiteral("    <s:AttributeType name=") + entre_comillas_simples(a.attname) + QStringLiteral(" rs:number='")
                 + QString::number(n) + QStringLiteral("'") + QStringLiteral(" rs:basecolumn=")
                 + entre_comillas_simples(a.attname) + QStringLiteral(">");
        switch (a.atttype) {
        case attint:
            l << QStringLiteral("    <s:datatype dt:type='int'    dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/>");
            break;
        case attfloat:
            l << QStringLiteral("    <s:datatype dt:type='float'  dt:maxLength='8' rs:precision='10' rs:fixedlength='true'/>");
            break;
        case attstring:
            l << QStringLiteral("    <s:datatype dt:type='string' dt:maxLength='") + QString::number(a.attlenght)
                     + QStringLiteral("' rs:fixedlength='true'/>");
            break;
        case attGraphic:
            l << QStringLiteral("    <s:datatype dt:type='bin.hex' SUBTYPE='Graphics' rs:fixedlength='false'/>");
            break;
        default:
            throw ErrorBase(QStringLiteral("Tipo de datos desconocido"));
        }
        l << QStringLiteral("    </s:AttributeType>");
    }
    l << QString() << QStringLiteral("  </s:ElementType>") << QStringLiteral("</s:Schema>") << QStringLiteral("<rs:data>");
    for (const QStringList& r : Data) {
        QString fila = QStringLiteral("<z:row");
        for (size_t i = 0; i < Attributes.size(); ++i)
            fila += QLatin1Char(' ') + Attributes[i].attname + QStringLiteral("=\"")
                    + escapo_valor(r.value(static_cast<int>(i))) + QLatin1Char('"');
        l << fila + QStringLiteral(" />");
    }
    l << QStringLiteral("</rs:data>") << QStringLiteral("</xml>");
    return QByteArray("\xEF\xBB\xBF") + (l.join(kFinLinea) + kFinLinea).toUtf8();
}

QString TXMLGenDataPacket::write_xml(const QString& filename, const QString& tempdir) const
{
    QString archivo;
    if (!tempdir.isEmpty()) {
        archivo = tempdir + filename;
    } else {
        archivo = QDir(carpeta_temporal_ejecucion()).filePath(
            filename + QString::number(QRandomGenerator::global()->bounded(1000000)) +
            formateo_fecha_hora(QStringLiteral("hhsszzz"), QDateTime::currentDateTime()) + QStringLiteral(".ixml"));
    }
    const QByteArray bytes = contenido();
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw ErrorBase(QStringLiteral("No se pudo escribir el archivo de datos de impresion ") + archivo + QStringLiteral(": ")
                        + f.errorString());
    return archivo;
}

// ---- DatosImpresion ---------------------------------------------------------------------------

DatosImpresion::DatosImpresion(DBConn& db) : cons(db) {}

DatosImpresion::~DatosImpresion() = default;

void DatosImpresion::CargoPorCodigo(int ID)
{
    // A reference database without the data-set tables gives a data set without name or fields.
    const bool primero = m_juego_leido == 0 && Count() == 0;
    m_juego_leido = -1;
    try {
        // Both reads are kept prepared on the connection, the code bound: the three data sets of a
        // start share them, and on SQLite their rows are read on its own handle, each value made
        // only for the columns read.
        lectura_protegida(cons.Database(), [&] {
            leo_guardada(cons.Database(), QStringLiteral("select nombre, lineas from IMPTE004 where codigo = ?"), {ID},
                         cons.log, [&](auto& filas) {
                             if (filas.siguiente()) {
                                 Nombre = filas.texto(0);
                                 Lineas = filas.entero(1) == 1;
                             }
                         });
            leo_guardada(cons.Database(),
                         QStringLiteral("select Nombre, Tipo, Largo, TipoDato from IMPTE005 where codigoJuego = ? "
                                        "order by orden"),
                         {ID}, cons.log, [&](auto& filas) {
                             while (filas.siguiente()) {
                                 DatoImpresion& d = add();
                                 d.Nombre = filas.texto(0);
                                 d.Tipo = filas.texto(1);
                                 d.Largo = filas.entero(2);
                                 d.tipo_dato = filas.entero(3);
                             }
                         });
        });
        // The query object holds the statement of the fields, as a plain read leaves it.
        lineas_sql(cons, {QStringLiteral("select Nombre, Tipo, Largo, TipoDato from IMPTE005"),
                          QStringLiteral("where codigoJuego=") + QString::number(ID), QStringLiteral("order by orden")});
        if (primero)
            m_juego_leido = ID;
    } catch (const ErrorBase& e) {
        cons.Close();
        qCWarning(lcGeneral).noquote() << "No se leyó el juego de datos de impresion" << ID << ":" << e.texto();
    }
}

bool DatosImpresion::copio_definicion(const DatosImpresion& otro, int ID)
{
    if (ID == 0 || otro.m_juego_leido != ID || &otro.cons.Database() != &cons.Database() || m_juego_leido != 0
        || Count() != 0)
        return false;
    Nombre = otro.Nombre;
    Lineas = otro.Lineas;
    for (const auto& o : otro.m_items) {
        DatoImpresion& d = add();
        d.Nombre = o->Nombre;
        d.Tipo = o->Tipo;
        d.Largo = o->Largo;
        d.tipo_dato = o->tipo_dato;
    }
    m_juego_leido = ID;
    return true;
}

DatoImpresion* DatosImpresion::Doy_Item_X_Nombre(const QString& Nom)
{
    for (auto& d : m_items)
        if (d->Nombre == Nom)
            return d.get();
    return nullptr;
}

void DatosImpresion::Modifico_Valor(const QString& nom, const QString& val)
{
    if (DatoImpresion* d = Doy_Item_X_Nombre(nom)) {
        d->valor = val;
        d->modificado = true;
    }
}

QString DatosImpresion::Doy_Valor_x_nombre_campo(const QString& nom) const
{
    for (const auto& d : m_items)
        if (d->Nombre == nom)
            return d->valor;
    return QString();
}

QString DatosImpresion::GeneroArchivo(const QString& DestFile) const
{
    TXMLGenDataPacket p;
    QStringList valores;
    for (const auto& d : m_items) {
        p.AddAtribute(d->Nombre, TXMLGenDataPacket::attstring, d->Largo);
        valores << d->valor;
    }
    p.AddData(valores);
    return p.write_xml(QStringLiteral("datos.ixml"), DestFile);
}

namespace {

// The length of the number `t` starts with: a sign, digits with an optional point and more digits
// (or a point and digits), then an exponent when digits follow its letter; 0 when none.
qsizetype largo_numero_inicial(const QString& t)
{
    const qsizetype n = t.size();
    const auto digitos = [&](qsizetype i) {
        while (i < n && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'))
            ++i;
        return i;
    };
    qsizetype i = 0;
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype fin = digitos(i);
    if (fin > i) {
        if (fin < n && t.at(fin) == QLatin1Char('.'))
            fin = digitos(fin + 1);
    } else if (i < n && t.at(i) == QLatin1Char('.') && digitos(i + 1) > i + 1) {
        fin = digitos(i + 1);
    } else {
        return 0;
    }
    if (fin < n && (t.at(fin) == QLatin1Char('e') || t.at(fin) == QLatin1Char('E'))) {
        qsizetype e = fin + 1;
        if (e < n && (t.at(e) == QLatin1Char('+') || t.at(e) == QLatin1Char('-')))
            ++e;
        const qsizetype fin_e = digitos(e);
        if (fin_e > e)
            fin = fin_e;
    }
    return fin;
}

}  // namespace

double leo_numero_impreso(const QString& texto, const QString& mascara)
{
    QString t = texto;
    t.remove(QLatin1String("\r\n"));
    t = t.trimmed();
    if (mascara.lastIndexOf(QLatin1Char(',')) > mascara.lastIndexOf(QLatin1Char('.'))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        t.remove(QLatin1Char(','));
    }
    const qsizetype largo = largo_numero_inicial(t);
    if (largo == 0)
        return 0.0;
    // The digits as ASCII, read with the nearest double as Qt reads them; anything the standard
    // reader leaves (a number out of range) goes to Qt's.
    char ascii[64];
    const bool mas = t.at(0) == QLatin1Char('+');
    if (largo - mas <= qsizetype(sizeof ascii)) {
        char* fin = ascii;
        for (qsizetype i = mas; i < largo; ++i)
            *fin++ = static_cast<char>(t.at(i).unicode());
        double x = 0;
        const auto [leido, error] = std::from_chars(ascii, fin, x);
        if (error == std::errc() && leido == fin)
            return x;
    }
    return QStringView(t).left(largo).toDouble();
}

void DatosImpresion::armo_campos_impresion(const ContextoImpresion& ctx, int tipo, int codigo, bool rearmar)
{
    if (tipo != 1 && tipo != 2)
        return;
    if (!rearmar && ctx.datos.Existen_Datos_Cargados(tipo, codigo))
        return;
    // A manifest's boxes 4 and 6 carry its customs number and date once it has them (print type
    // 1). A CRT rebuilt rebuilds also the stored printed values of the manifests that carry it,
    // each in its own transaction.
    const CacheDescripciones cache;
    if (tipo == 1) {
        armo_mic(ctx, codigo);
        return;
    }
    armo_crt(ctx, codigo);
    if (!rearmar)
        return;
    // A manifest's papers repeat what the CRTs it carries print (the destination office, places,
    // dates): the manifests whose printed values are stored are assembled again with the CRT's.
    ctx.datos.escribo_retenidos_de_manifiestos();   // the manifests' stored values are read below
    DBConn& db = ctx.datos.cons.Database();
    QList<int> manifiestos;
    if (auto anunciados = armado::portadores_anunciados(db, codigo))
        manifiestos = std::move(*anunciados);
    else
        leo_preparada(db,
                      QStringLiteral("select distinct a.codigo from TR600008 a where a.cod_crt=? and a.operacion <> 'B' "
                                     "and exists (select 1 from TR600023 d where d.codigo = a.codigo and d.tipo = 1) "
                                     "order by a.codigo"),
                      {codigo}, [&](QSqlQuery& q) {
                          while (q.next())
                              manifiestos << q.value(0).toInt();
                      });
    for (int m : std::as_const(manifiestos))
        armo_mic(ctx, m);
}

void DatosImpresion::armo_crt(const ContextoImpresion& ctx, int codigo)
{
    Tdatos& D = ctx.datos;
    DBConn& db = D.cons.Database();
    std::optional<Transaccion> tx;
    if (!GuardadoEnLaTransaccion::sin_punto_propio(db))
        tx.emplace(db);
    // The header's company and destination choose the rules; the CRT's data comes from its
    // print query.
    int empresa = 0;
    int pais_destino = 0;
    {
        // Bound, so the statement is parsed once for every CRT of the run; the CRTs announced to
        // the scope are read together.
        std::optional<QVariantList> anunciado = armado::cabezal_anunciado(db, codigo);
        const QVariantList cabezal =
            anunciado ? std::move(*anunciado)
                      : ejecuto_preparada(db, QStringLiteral("select empresa, PaisDestino from TR600004 where codigo=?"),
                                          {codigo});
        if (cabezal.isEmpty())
            throw ErrorBase(QStringLiteral("No existe el CRT de codigo ") + QString::number(codigo));
        empresa = Campo(QStringLiteral("empresa"), cabezal.value(0)).AsInteger();
        pais_destino = Campo(QStringLiteral("PaisDestino"), cabezal.value(1)).AsInteger();
    }
    D.cargo_consulta_impresion(2, codigo);
    TArmado_campos& R = ctx.reglas_campos;
    R.cargo(2, empresa, pais_destino, false);
    const ContextoCampos campos = ctx.campos();
    D.inicializar();
    D.codigo = codigo;
    D.tipo = 2;
    D.orden = 0;
    for (const auto& c : R) {
        if (c->nombre_campo.isEmpty())
            continue;
        Tdato& d = D.add_campo(c->nombre_campo);
        // LISTA lists a manifest's rows: a CRT has none.
        c->armo_contenido(d.datos, D.cons_impr, campos, 0);
    }
    D.salvo();
    if (tx)
        tx->commit();
}

namespace {

// The papers of one manifest, assembled and saved in one pass: the cover with its fields, then
// (when it carries CRTs) the cover's slot of the first CRT and the continuation sheets, two CRT
// rows each, with the sheet's and the carried totals.
class ArmadoManifiesto {
public:
    ArmadoManifiesto(const ContextoImpresion& ctx, mic& M, int codigo)
        : D(ctx.datos), R(ctx.reglas_campos), Q(ctx.datos.cons_impr), campos(ctx.campos()), M(M), codigo(codigo)
    {
    }

    // The cover: the manifest's fields, shown as sheet "1/1".
    void armo_caratula()
    {
        D.cargo_consulta_impresion(1, codigo);
        R.cargo(1, M.empresa, M.pais_destino, true);
        D.inicializar();
        pongo_hoja(1, 0);
        for (const auto& c : R) {
            if (c->nombre_campo.isEmpty())
                continue;
            Tdato& d = D.add_campo(c->nombre_campo);
            d.datos.clear();
            c->armo_contenido(d.datos, Q, campos, codigo);
        }
        if (Tdato* hoja = D.get_campo(QStringLiteral("CAMPO5-0")))
            hoja->datos = QStringList{QStringLiteral("1/1")};
    }

    // Boxes 4 and 6 carry the customs number and date once the manifest has them, whichever
    // path assembles its papers (its save, a rebuild, an import, a first print).
    void pongo_numero_y_fecha()
    {
        if (const auto impresos = numero_y_fecha_impresos(M)) {
            D.seteo_numDNA_enImpresion(codigo, 1, impresos->first);
            D.seteo_fecEmision_enImpresion(codigo, 1, impresos->second);
        }
    }

    // The cover also shows the first CRT, under the continuation sheet's names. The cover and
    // every continuation sheet are written together at the end: the rows of each finished sheet
    // are gathered (the cover's, as saving it would remove the old continuation sheets).
    void armo_primer_crt()
    {
        const Mic_CRT* primero = M.crts.get_item(0);
        const QString tipo_primero = primero->doyTipoDeBultoSiEsUnico();
        D.cargo_consulta_impresion(3, codigo);
        // The rules of both slots, loaded once for every sheet.
        R4.emplace(R.cons.Database(), R.consDNA.Database());
        R4->cargo(4, M.empresa, M.pais_destino, false);
        R.cargo(3, M.empresa, M.pais_destino, false);
        pongo_hoja(1, 0);
        // The query is walked once: the sheet count ("n/N") is known at its end, so the sheet
        // numbers are written into the gathered rows then.
        filas = Q.Eof() ? 0 : 1;
        armo_hoja(R, primero, tipo_primero.isEmpty() ? QStringLiteral("PKG") : tipo_primero,
                  [&](const QString& nombre, const TArmado_campos::TCampo& c, Tdato& d) {
                      if (nombre == QLatin1String("CAMPO5-0"))
                          d.datos = QStringList{QString::number(numero = 1)};
                      else if (nombre == QLatin1String("CAMPO31-0"))
                          C31 = leo_numero_impreso(d.texto(), mascara31 = mascara_float(c));
                      else if (nombre == QLatin1String("CAMPO32-0"))
                          C32 = leo_numero_impreso(d.texto(), mascara32 = mascara_float(c));
                  });
        junto();
        D.inicializar();
        if (!Q.Eof())
            Q.Next();
    }

    // The continuation sheets: the rest of the query's rows, two to a sheet.
    void armo_continuaciones()
    {
        const int col_numero = columna_numero_crt();
        const auto calculo = [this](const QString& nombre, const TArmado_campos::TCampo& c, Tdato& d) {
            calculo_continuacion(nombre, c, d);
        };
        for (; !Q.Eof(); Q.Next()) {
            ++filas;
            Mic_CRT* crt_fila = col_numero >= 0 ? M.crts.get_numero_crt(Q.Fields(col_numero).AsString()) : nullptr;
            if (k == 2)
                paso_a_hoja_nueva();
            pongo_hoja(3, s);
            armo_hoja(k == 0 ? R : *R4, crt_fila, tipo_de_bulto(crt_fila), calculo);
            if (k == 0)
                pongo_totales_de_la_hoja();
            ++k;
        }
        if (k > 0)
            junto();                    // the last sheet, with one slot or two
    }

    // Every sheet number as "n/N", then the cover and every continuation sheet written at once.
    void salvo_hojas()
    {
        // A manifest whose CRTs have no allocated lines still prints one sheet.
        const int N = filas <= 1 ? 1 : filas / 2 + 1;
        for (const auto& [i, n] : numeradas) {
            Tdato hoja;
            hoja.datos = QStringList{QString::number(n) + QLatin1Char('/') + QString::number(N)};
            hojas[i].texto = Tdatos::trozos(hoja.texto()).value(0);
        }
        D.salvo_hojas(codigo, 1, 0, hojas);
    }

private:
    using Calculo = std::function<void(const QString&, const TArmado_campos::TCampo&, Tdato&)>;

    void pongo_hoja(int tipo, int orden)
    {
        D.codigo = codigo;
        D.tipo = tipo;
        D.orden = orden;
    }

    // The finished sheet's rows gathered, with the sheet number it shows noted (its field holds
    // the number alone until then: one short stored row).
    void junto()
    {
        const size_t desde = hojas.size();
        D.junto_hoja(hojas);
        if (numero > 0)
            for (size_t i = desde; i < hojas.size(); ++i)
                if (hojas[i].campo == QLatin1String("CAMPO5-0"))
                    numeradas.emplace_back(i, numero);
        numero = 0;
    }

    // Builds every field of a rule set on the current row, then the fields the sheet computes.
    void armo_hoja(const TArmado_campos& reglas, const Mic_CRT* crt_fila, const QString& tipo_bulto,
                   const Calculo& calculo)
    {
        for (const auto& c : reglas) {
            if (c->nombre_campo.isEmpty())
                continue;
            Tdato& d = D.add_campo(c->nombre_campo);
            d.datos.clear();
            const QString& nombre = c->nombre_campo;
            // The package type and goods fields are built from what is given, not from the row.
            if (es_uno_de(nombre, {"CAMPO30-0", "CAMPO30-1", "CAMPO30-2", "CAMPO30-0B", "CAMPO30-1B", "CAMPO30-2B"}))
                c->armo_contenidoSinUsarConsImpr(tipo_bulto, d.datos, Q, campos, codigo);
            else if (es_uno_de(nombre, {"CAMPO38-0", "CAMPO38-0B"}))
                c->armo_contenidoCampo38(d.datos, Q, campos, crt_fila, codigo);
            else
                c->armo_contenido(d.datos, Q, campos, codigo, true);
            calculo(nombre, *c, d);
        }
    }

    // The sheet totals are written as the package and weight fields they add up.
    static QStringList total(double x, const QString& mascara)
    {
        return QStringList{mascara.trimmed().isEmpty() ? formateo_numero(QStringLiteral("#,##0.00"), x)
                                                       : formateo_real(mascara, x)};
    }

    void calculo_continuacion(const QString& nombre, const TArmado_campos::TCampo& c, Tdato& d)
    {
        if (nombre == QLatin1String("CAMPO5-0"))
            d.datos = QStringList{QString::number(numero = s + 1)};
        else if (es_uno_de(nombre, {"CAMPO31-0", "CAMPO31-0B"}))
            T31 += leo_numero_impreso(d.texto(), mascara31 = mascara_float(c));
        else if (es_uno_de(nombre, {"CAMPO32-0", "CAMPO32-0B"}))
            T32 += leo_numero_impreso(d.texto(), mascara32 = mascara_float(c));
        else if (nombre == QLatin1String("CAMPO42-0B"))
            d.datos = total(T31, mascara31);
        else if (nombre == QLatin1String("CAMPO43-0B"))
            d.datos = total(T32, mascara32);
        else if (nombre == QLatin1String("CAMPO44-0B"))
            d.datos = total(C31, mascara31);
        else if (nombre == QLatin1String("CAMPO45-0B"))
            d.datos = total(C32, mascara32);
        else if (nombre == QLatin1String("CAMPO46-0B"))
            d.datos = total(T31 + C31, mascara31);
        else if (nombre == QLatin1String("CAMPO47-0B"))
            d.datos = total(T32 + C32, mascara32);
    }

    // The column of the CRT's number (the last of that name), found once; -1 when none.
    int columna_numero_crt() const
    {
        int col = -1;
        for (int i = 0; i < Q.FieldCount(); ++i)
            if (Q.Fields(i).FieldName().compare(QLatin1String("NUM_CONOC"), Qt::CaseInsensitive) == 0)
                col = i;
        return col;
    }

    static QString tipo_de_bulto(const Mic_CRT* crt_fila)
    {
        if (crt_fila) {
            const QString t = crt_fila->doyTipoDeBultoSiEsUnico();
            if (!t.isEmpty())
                return t;
        }
        return QStringLiteral("PKG");
    }

    // The full sheet gathered; the next one carries its totals.
    void paso_a_hoja_nueva()
    {
        junto();
        ++s;
        k = 0;
        C31 += T31;
        C32 += T32;
        T31 = T32 = 0;
        D.inicializar();
    }

    // A sheet carries its totals also when its second slot stays empty (the manifest's last CRT
    // alone on its sheet): the second slot's rules for them are built with the first.
    void pongo_totales_de_la_hoja()
    {
        for (const auto& c : *R4)
            if (es_uno_de(c->nombre_campo,
                          {"CAMPO42-0B", "CAMPO43-0B", "CAMPO44-0B", "CAMPO45-0B", "CAMPO46-0B", "CAMPO47-0B"})) {
                Tdato& d = D.add_campo(c->nombre_campo);
                d.datos.clear();
                calculo_continuacion(c->nombre_campo, *c, d);
            }
    }

    Tdatos& D;
    TArmado_campos& R;
    TVtxQuery& Q;
    const ContextoCampos campos;
    mic& M;
    const int codigo;
    std::optional<TArmado_campos> R4;       // the second slot's rules
    std::vector<TrozoImpreso> hojas;
    std::vector<std::pair<size_t, int>> numeradas;   // rows of `hojas` holding a sheet number, and which
    int numero = 0;                         // the number the sheet being built shows, or 0
    int filas = 0;                          // the query's rows
    int s = 1, k = 0;                       // the continuation sheet, and its slots filled
    double T31 = 0, T32 = 0;                // the sheet's totals
    double C31 = 0, C32 = 0;                // the totals carried from the sheets before
    QString mascara31, mascara32;
};

}  // namespace

void DatosImpresion::armo_mic(const ContextoImpresion& ctx, int codigo)
{
    DBConn& db = ctx.datos.cons.Database();
    // It only holds what the assembly reads of the stored manifest: the tables are the start's.
    if (!m_mic)
        m_mic = std::make_unique<mic>(db, mic::SinTablas{});
    mic& M = *m_mic;
    if (!cargo_mic_para_armado(M, db, codigo))
        throw ErrorBase(QStringLiteral("No existe el manifiesto de codigo ") + QString::number(codigo));
    armado::olvido_portadores_anunciados();   // its stored values change below
    std::optional<Transaccion> tx;
    if (!GuardadoEnLaTransaccion::sin_punto_propio(db))
        tx.emplace(db);
    ArmadoManifiesto armado(ctx, M, codigo);
    armado.armo_caratula();
    if (M.crts.Count() == 0) {
        ctx.datos.salvo();      // a cover save removes the old continuation sheets
    } else {
        armado.armo_primer_crt();
        armado.armo_continuaciones();
        armado.salvo_hojas();
    }
    armado.pongo_numero_y_fecha();
    if (tx)
        tx->commit();
}

}  // namespace dravolt
