/*
 * Walks the master tables section by section and builds an XML document as a list of lines, which
 * is encoded and written only once it is complete. Each section counts its rows, walks their keys
 * with one query, loads every record through the shared master objects and appends its elements.
 * The first query stays open on the current record while the second reads what hangs from it, so
 * the two must be different objects. Truck pairings are met while the trucks are written but
 * belong in a block of their own, so they wait in a second list that is added at the end. Values
 * are escaped when their line is built, and the byte encoding comes last.
 */
#include "office/expo_datos_dravoltre.h"

#include "platform/carpeta_abierta.h"
#include "base/errores.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "database/vtxquery.h"
#include "xml/funciones_xml.h"
#include "reference/obj_paises.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"

#include <QDir>

#include <algorithm>

namespace dravolt {

namespace {

// Runs a count statement and returns the first column of its first row, or 0 when no row comes
// back. The query is closed again before returning, so the caller can hand the same one straight
// to abro.
int cuento(TVtxQuery& q, const QStringList& lineas)
{
    q.Close();
    q.SQL.Clear();
    for (const QString& l : lineas)
        q.SQL.Add(l);
    q.Open();
    const int n = q.Eof() ? 0 : q.Fields(0).AsInteger();
    q.Close();
    return n;
}

// Leaves the query open on its first row for the caller's Eof/Next loop; the caller closes it.
// Closing first drops whatever the query held from an earlier statement, and clearing SQL keeps
// the old lines out of the new one.
void abro(TVtxQuery& q, const QStringList& lineas)
{
    q.Close();
    q.SQL.Clear();
    for (const QString& l : lineas)
        q.SQL.Add(l);
    q.Open();
}

// Characters XML 1.0 holds: tab, line feed, carriage return and everything from the blank up,
// surrogate pairs whole; a lone surrogate half and U+FFFE/U+FFFF are left out.
QString solo_caracteres_xml(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            // A character beyond U+FFFF takes two units: U+1F600 is D83D followed by DE00, and
            // both are kept. Stepping the index here consumes the low half; otherwise the next
            // turn would take it for a lone half and drop it.
            if (i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                r.append(c);
                r.append(s.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        r.append(c);
    }
    return r;
}

// dd/mm/yyyy; no date is written empty, never as 30/12/1899.
QString fecha(const QDate& d)
{
    return es_fecha_cero(d) ? QString() : formateo_fecha_hora(QStringLiteral("dd/mm/yyyy"), d);
}

}  // namespace

// The two queries are held by reference and must outlive this object; the set of master tables is
// held as a member of its own.
ExportacionDatos::ExportacionDatos(TVtxQuery& registros, TVtxQuery& detalle, const Maestros& maestros, Avance avance)
    : m_registros(registros), m_detalle(detalle), m_maestros(maestros), m_avance(std::move(avance))
{
}

QString ExportacionDatos::doy_tipo_semi(int codTipo)
{
    if (codTipo == 0)
        return QStringLiteral("SemiRemolque");
    if (codTipo == 1)
        return QStringLiteral("Acoplado");
    return QString();
}

QString ExportacionDatos::valor_xml(const QString& valor)
{
    QString s = solo_caracteres_xml(valor);
    // The ampersand has to go first: the replacements below bring in ampersands of their own,
    // which would be escaped a second time if this ran after them.
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // A raw carriage return would not survive reading, since an XML parser turns it into a line
    // feed; as a reference it comes back as stored. It also keeps the element on one line of the
    // file.
    s.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    s.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    return s;
}

// Only the character filter is applied to the folded text. The ampersand is already escaped by
// quito_acentos_xml, so passing the result on to valor_xml would escape it twice.
QString ExportacionDatos::valor_xml_e(const QString& valor)
{
    return solo_caracteres_xml(quito_acentos_xml(valor, 0));
}

// 12.5 gives four blanks and then 12.500. Ten is a minimum width, not a limit: 1234567.5 comes out
// whole in eleven characters.
QString ExportacionDatos::valor_n3(double valor)
{
    // The C formatting whatever the locale: "%10.3f".
    return QString::asprintf("%10.3f", valor);
}

// Works on finished lines, after escaping, so the ampersands of the references added here are not
// escaped again. A unit below 0x100 becomes the byte of the same value: U+00F1 is written as F1.
// Anything higher becomes a decimal reference: the euro sign, U+20AC, is written with the number
// 8364.
QByteArray ExportacionDatos::codifico_archivo(const QStringList& lineas)
{
    QByteArray salida;
    for (const QString& linea : lineas) {
        salida.reserve(salida.size() + linea.size() + 2);
        for (qsizetype i = 0; i < linea.size(); ++i) {
            const QChar c = linea.at(i);
            if (c.unicode() < 0x100) {
                salida.append(char(c.unicode()));
                continue;
            }
            char32_t punto = c.unicode();
            // The two halves are joined into one code point, because XML does not allow a
            // reference to a surrogate half. U+1F600 gives the single number 128512; a half
            // without its partner is left out.
            if (c.isHighSurrogate() && i + 1 < linea.size() && linea.at(i + 1).isLowSurrogate())
                punto = QChar::surrogateToUcs4(c, linea.at(++i));
            else if (c.isSurrogate())
                continue;
            salida.append("&#").append(QByteArray::number(uint(punto))).append(';');
        }
        salida.append("\r\n");
    }
    return salida;
}

// The value goes in untouched, so the caller must already have made it fit for XML. texto and
// texto_e do that; numbers, dates and measures hold no markup characters and come here directly.
// An empty value still writes its element, with nothing inside.
void ExportacionDatos::hoja(const char* etiqueta, const QString& valor)
{
    const QString e = QLatin1String(etiqueta);
    m_lineas.append(QLatin1Char('<') + e + QLatin1Char('>') + valor + QLatin1String("</") + e + QLatin1Char('>'));
}

void ExportacionDatos::avance(Seccion s, int escritos, int total)
{
    // A section without rows reports nothing, which also keeps the division below away from zero.
    if (!m_avance || total <= 0)
        return;
    // Callers pass the number of records finished before the current one, and the 2 added puts the
    // bar ahead. Of 10 records the first gives 20, the ninth 100 and the tenth 110, which the
    // clamp brings back to 100. The doubles avoid an integer division, which would give 0 for most
    // records.
    const int p = int((double(escritos) + 2.0) / double(total) * 100.0);
    m_avance(s, std::clamp(p, 0, 100));
}

QStringList ExportacionDatos::exportar_Datos()
{
    // Both lists start empty, so a second export with the same object does not repeat the first
    // one's lines.
    m_lineas.clear();
    m_relaciones.clear();
    // The encoding named here must stay the one codifico_archivo produces, or readers will misread
    // every accented letter.
    m_lineas.append(QStringLiteral("<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>"));
    m_lineas.append(QStringLiteral("<xml>"));
    exportar_Clientes();
    exportar_Choferes();
    exportar_Empresas();
    // Has to run before the relations block is appended: the trucks written under each owner are
    // what fill m_relaciones.
    exportar_Propietarios();
    m_lineas.append(QStringLiteral("<Relaciones>"));
    // The relation blocks as one text, followed by one empty line.
    m_lineas.append(m_relaciones);
    m_lineas.append(QString());
    m_lineas.append(QStringLiteral("</Relaciones>"));
    m_lineas.append(QStringLiteral("</xml>"));
    return m_lineas;
}

QString ExportacionDatos::exporto_a_carpeta(const QString& carpeta)
{
    // The whole document is built before the disk is touched, so a database error raised on the
    // way never reaches the file.
    const QStringList lineas = exportar_Datos();
    const QString camino = QDir(carpeta).filePath(QLatin1String(kNombreArchivo));
    // An empty text from escribo_archivo_pedido means success; any other is the reason, raised as
    // it stands.
    if (const QString error = escribo_archivo_pedido(camino, codifico_archivo(lineas)); !error.isEmpty())
        throw ErrorBase(error);
    return camino;
}

void ExportacionDatos::exportar_Clientes()
{
    TVtxQuery& q = m_registros;
    auto& cli = m_maestros.clientela;
    // Customers whose name is null or empty are left out. The count and the walk share this one
    // condition, so the progress total matches the rows visited.
    const QString condicion = QStringLiteral("where ((nombre is not null) and (nombre>") + q.StrQuoted(QString()) +
                              QStringLiteral("))");
    const int total = cuento(q, {QStringLiteral("select count(codigo) from iclientes"), condicion});
    abro(q, {QStringLiteral("select codigo from iclientes"), condicion, QStringLiteral("order by codigo")});
    m_lineas.append(QStringLiteral("<Clientes>"));
    int escritos = 0;
    while (!q.Eof()) {
        const int cod = q.FieldByName(QStringLiteral("codigo")).AsInteger();
        cli.cargo_por_id(cod, true);
        m_lineas.append(QStringLiteral("<Cliente>"));
        texto_e("Nombre", cli.Nombre);
        texto_e("Direccion", cli.Direccion);
        texto_e("Ciudad", cli.ciudad);
        entero("Pais", cli.Pais);
        entero("TipoDocumento", cli.TipoDocumento);
        texto("NumeroDocumento", cli.NumeroDocumento);
        entero("TipoDocumentoDGI", cli.TipoDocumentoDGI);
        texto("Telefono1", cli.telefono1);
        texto("Telefono2", cli.telefono2);
        texto("Fax", cli.fax);
        entero("Inactivo", cli.Inactivo ? 1 : 0);
        // Runs on m_detalle, so the walk over customers keeps its place. It appends directly to
        // m_lineas and must therefore come before the closing tag of the customer.
        exportar_representantes_crt(cod);
        m_lineas.append(QStringLiteral("</Cliente>"));
        avance(Seccion::Clientes, escritos++, total);
        q.Next();
    }
    q.Close();
    m_lineas.append(QStringLiteral("</Clientes>"));
}

void ExportacionDatos::exportar_Choferes()
{
    TVtxQuery& q = m_registros;
    auto& cho = m_maestros.choferes;
    const int total = cuento(q, {QStringLiteral("select count(codigo) from TR600028")});
    abro(q, {QStringLiteral("select codigo from TR600028"), QStringLiteral("order by codigo")});
    m_lineas.append(QStringLiteral("<Choferes>"));
    int escritos = 0;
    while (!q.Eof()) {
        const int cod = q.FieldByName(QStringLiteral("codigo")).AsInteger();
        cho.cargo(cod);
        m_lineas.append(QStringLiteral("<Chofer>"));
        // Names, addresses and places are written plain for every kind of record alike.
        texto_e("Nombre", cho.nombre);
        texto_e("Direccion", cho.direccion);
        // Here the country is written by its name, while the other sections write its code under
        // the same tag.
        texto_e("Pais", m_maestros.paises.doy_nombre(cho.pais));
        entero("TipoDocumento", cho.tipo_doc);
        texto("NumeroDocumento", cho.nro_doc);
        texto("Telefono1", cho.telefono1);
        exportar_representantes_choferes(cod);
        m_lineas.append(QStringLiteral("</Chofer>"));
        avance(Seccion::Choferes, escritos++, total);
        q.Next();
    }
    q.Close();
    m_lineas.append(QStringLiteral("</Choferes>"));
}

void ExportacionDatos::exportar_Empresas()
{
    TVtxQuery& q = m_registros;
    auto& emp = m_maestros.companias;
    // Only companies with a row of category 3 are exported. The join yields one row per matching
    // category row, so a company with two such rows would be counted and written twice.
    const QStringList desde = {QStringLiteral("from TR600110 e, TR600111 c"),
                               QStringLiteral("where c.id_empresa=e.codigo"), QStringLiteral("and c.id_categoria=3")};
    const int total = cuento(q, QStringList{QStringLiteral("select count(e.codigo)")} + desde);
    abro(q, QStringList{QStringLiteral("select e.codigo")} + desde + QStringList{QStringLiteral("order by e.nombre")});
    m_lineas.append(QStringLiteral("<Empresas>"));
    int escritos = 0;
    while (!q.Eof()) {
        emp.cargo(q.FieldByName(QStringLiteral("codigo")).AsInteger());
        m_lineas.append(QStringLiteral("<Empresa>"));
        texto_e("Nombre", emp.nombre);
        texto_e("Direccion", emp.direccion);
        texto_e("Ciudad", emp.ciudad);
        entero("Pais", emp.pais);
        entero("TipoDocumento", emp.tipo_doc);
        entero("TipoDocumentoDGI", emp.TipoDocumentoDGI);
        texto("NumeroDocumento", emp.nro_doc);
        entero("TipoDocumentoExtranjero", emp.tipo_doc_ex);
        texto("NumeroDocumentoExtranjero", emp.nro_doc_ex);
        texto("Telefono1", emp.telefono);
        texto("Telefono2", emp.telefono1);
        texto("Celular", emp.celular);
        entero("OperadorEconomicoAutorizado", emp.oea ? 1 : 0);
        texto("Fax", emp.fax);
        texto("Casilla", emp.lugar);
        texto("NumeroPermiso", emp.nroPermiso);
        texto("NumeroSeguro", emp.nroSeguro);
        hoja("SeguroVencimiento", fecha(emp.vencimientoSeguro));
        texto("EmpresaFactura", emp.empresa_factura);
        entero("TipoDocumentoRepresentante", emp.tipo_doc_rep);
        texto("NumeroDocumentoRepresentante", emp.nro_doc_rep);
        m_lineas.append(QStringLiteral("<Numeraciones>"));
        // A company without numbering still gets the enclosing element, empty.
        for (int i = 0; i < emp.Numeraciones.count(); ++i) {
            const Numeracion& n = emp.Numeraciones.get_item(i);
            m_lineas.append(QStringLiteral("<Numeracion>"));
            entero("Pais", n.pais);
            entero("UltimoMic", n.mic);
            entero("UltimoCrt", n.crt);
            texto("FormatoMic", n.formato_mic);
            texto("FormatoCrt", n.formato_crt);
            m_lineas.append(QStringLiteral("</Numeracion>"));
        }
        m_lineas.append(QStringLiteral("</Numeraciones>"));
        m_lineas.append(QStringLiteral("</Empresa>"));
        avance(Seccion::Empresas, escritos++, total);
        q.Next();
    }
    q.Close();
    m_lineas.append(QStringLiteral("</Empresas>"));
}

void ExportacionDatos::exportar_Propietarios()
{
    TVtxQuery& q = m_registros;
    auto& pro = m_maestros.duenios;
    const int total = cuento(q, {QStringLiteral("select count(codigo) from TR600006")});
    abro(q, {QStringLiteral("select codigo from TR600006"), QStringLiteral("order by codigo")});
    m_lineas.append(QStringLiteral("<Propietarios>"));
    int escritos = 0;
    while (!q.Eof()) {
        const int cod = q.FieldByName(QStringLiteral("codigo")).AsInteger();
        pro.cargo(cod);
        m_lineas.append(QStringLiteral("<Propietario>"));
        texto_e("Nombre", pro.nombre);
        texto_e("Direccion", pro.direccion);
        entero("Pais", pro.pais);
        texto("NumeroDocumentoExtranjero", pro.rol);
        texto("Telefono1", pro.telefono1);
        texto("Telefono2", pro.telefono2);
        texto("Fax", pro.fax);
        texto("Contacto", pro.contacto);
        texto("Email", pro.email);
        entero("TipoDocumento", pro.tipo_doc);
        texto("NumeroDocumento", pro.nro_doc);
        entero("TipoDocumentoRepresentante", pro.tipo_doc_rep);
        texto("NumeroDocumentoRepresentante", pro.nro_doc_rep);
        // Trucks and trailers nest inside their owner. Both calls use m_detalle and leave it
        // closed, one after the other, while q stays on this owner's row. The owner's own fields
        // are written above because these calls go on using the same duenios object.
        exportar_Camiones(cod);
        exportar_Semis(cod);
        m_lineas.append(QStringLiteral("</Propietario>"));
        avance(Seccion::Propietarios, escritos++, total);
        q.Next();
    }
    q.Close();
    m_lineas.append(QStringLiteral("</Propietarios>"));
}

// Must not run on m_registros, which is still walking the owners. The total counts this owner's
// trucks only, so the progress bar starts over with each owner, and an owner without trucks gets
// an empty element and no progress call.
void ExportacionDatos::exportar_Camiones(int codPropietario)
{
    TVtxQuery& q = m_detalle;
    auto& cam = m_maestros.flota;
    auto& pro = m_maestros.duenios;
    const QString donde = QStringLiteral("where propietario =") + QString::number(codPropietario);
    const int total = cuento(q, {QStringLiteral("select count(codigo) from TR600005"), donde});
    abro(q, {QStringLiteral("select codigo from TR600005"), donde, QStringLiteral("order by codigo")});
    m_lineas.append(QStringLiteral("<Camiones>"));
    int escritos = 0;
    while (!q.Eof()) {
        cam.cargo(q.FieldByName(QStringLiteral("codigo")).AsInteger());
        m_lineas.append(QStringLiteral("<Camion>"));
        texto("Matricula", cam.matricula);
        texto_e("Propietario", pro.doy_nombre(cam.propietario));
        texto("Marca", cam.marca);
        texto("Modelo", cam.modelo);
        entero("Ano", cam.ano);
        texto("Chassis", cam.chassis);
        hoja("Arrastre", valor_n3(cam.arrastre));
        hoja("CapacidadCarga", valor_n3(cam.cap_carga));
        hoja("VolumenCarga", valor_n3(cam.vol_carga));
        texto("NumeroSeguro", cam.nroSeguro);
        hoja("FechaVencimientoSeguro", fecha(cam.vencimientoSeguro));
        m_lineas.append(QStringLiteral("</Camion>"));
        // Nothing of this goes into m_lineas: the pairing is gathered in m_relaciones, outside the
        // owner's elements. The truck is identified there by its plate, not by its key.
        exportar_relacion_camion_chofer_semi(cam.matricula, cam.acoplado, cam.chofer);
        avance(Seccion::Camiones, escritos++, total);
        q.Next();
    }
    q.Close();
    m_lineas.append(QStringLiteral("</Camiones>"));
}

// Follows exportar_Camiones on the same query, with progress likewise counted per owner. No
// pairing is recorded from this side; it comes from the truck's record alone.
void ExportacionDatos::exportar_Semis(int codPropietario)
{
    TVtxQuery& q = m_detalle;
    auto& sem = m_maestros.semirremolques;
    auto& pro = m_maestros.duenios;
    const QString donde = QStringLiteral("where propietario =") + QString::number(codPropietario);
    const int total = cuento(q, {QStringLiteral("select count(codigo) from TR600011"), donde});
    abro(q, {QStringLiteral("select codigo from TR600011"), donde, QStringLiteral("order by codigo")});
    m_lineas.append(QStringLiteral("<Semis>"));
    int escritos = 0;
    while (!q.Eof()) {
        sem.cargo(q.FieldByName(QStringLiteral("codigo")).AsInteger());
        m_lineas.append(QStringLiteral("<Semi>"));
        texto("Matricula", sem.matricula);
        texto_e("Propietario", pro.doy_nombre(sem.propietario));
        texto("Marca", sem.marca);
        texto("Modelo", sem.modelo);
        texto("Chassis", sem.chassis);
        entero("Ano", sem.ano);
        entero("Tipo", sem.tipo);
        hoja("CapacidadArrastre", valor_n3(sem.arrastre));
        hoja("CapacidadCarga", valor_n3(sem.cap_carga));
        hoja("VolumenCarga", valor_n3(sem.vol_carga));
        m_lineas.append(QStringLiteral("</Semi>"));
        avance(Seccion::Semis, escritos++, total);
        q.Next();
    }
    q.Close();
    m_lineas.append(QStringLiteral("</Semis>"));
}

// Records a pairing only when there is something to pair. Trailer 5 with driver 0 gives a relation
// with an empty driver document; trailer 0 with a driver who does not load, or has no document,
// gives none; trailer 5 with that same driver still gives one, with the document empty.
void ExportacionDatos::exportar_relacion_camion_chofer_semi(const QString& matriculaCamion, int codSemi,
                                                           int codChofer)
{
    if (codSemi == 0 && codChofer == 0)
        return;
    auto& cho = m_maestros.choferes;
    QString documento;
    if (codChofer != 0) {
        cho.inicializo();
        // The drivers' object is shared with exportar_Choferes and may hold another driver. The
        // document is taken only when the load succeeds, so a stale number cannot end up beside
        // this truck.
        if (cho.cargo(codChofer))
            documento = cho.nro_doc;
    }
    if (codSemi == 0 && documento.isEmpty())
        return;
    m_relaciones.append(QStringLiteral("<Relacion>"));
    // hoja writes to m_lineas, so these elements are put together by hand and each value needs its
    // own call to valor_xml.
    m_relaciones.append(QStringLiteral("<MatriculaCamion>") + valor_xml(matriculaCamion) +
                        QStringLiteral("</MatriculaCamion>"));
    const QString semi = codSemi != 0 ? m_maestros.semirremolques.doy_matricula(codSemi) : QString();
    m_relaciones.append(QStringLiteral("<MatriculaSemi>") + valor_xml(semi) + QStringLiteral("</MatriculaSemi>"));
    m_relaciones.append(QStringLiteral("<DocumentoChofer>") + valor_xml(documento) +
                        QStringLiteral("</DocumentoChofer>"));
    m_relaciones.append(QStringLiteral("</Relacion>"));
}

// Writes the first column of each row, so a statement must select the document there. It takes
// over m_detalle and closes it, and so cannot be called from inside a loop over that query.
void ExportacionDatos::representantes(const QString& sentencia)
{
    TVtxQuery& q = m_detalle;
    q.Close();
    q.SQL.Clear();
    q.SQL.Add(sentencia);
    q.Open();
    m_lineas.append(QStringLiteral("<Representantes>"));
    while (!q.Eof()) {
        texto("DocRepresentante", q.Fields(0).AsString());
        q.Next();
    }
    q.Close();
    m_lineas.append(QStringLiteral("</Representantes>"));
}

// A representative is listed when one of its company's TR600004 records names the customer in any
// of the five roles. A single arg call replaces every %1: for customer 12 all five comparisons end
// in 12. Each document comes out once, however many records match.
void ExportacionDatos::exportar_representantes_crt(int codCliente)
{
    const QString c = QString::number(codCliente);
    representantes(QStringLiteral("SELECT DISTINCT e.nro_doc_rep FROM TR600004 c JOIN TR600010 e ON c.empresa = e.codigo"
                                  " WHERE c.remitente = %1 OR c.destinatario = %1 OR c.notificar = %1"
                                  " OR c.destinatario_transito = %1 OR c.Consignatario = %1"
                                  " GROUP BY e.nro_doc_rep ORDER BY e.nro_doc_rep")
                       .arg(c));
}

// The same over TR600007, where a driver counts whether named as chofer or as segundoChofer.
void ExportacionDatos::exportar_representantes_choferes(int codChofer)
{
    const QString c = QString::number(codChofer);
    representantes(QStringLiteral("SELECT DISTINCT e.nro_doc_rep FROM TR600007 m JOIN TR600010 e ON m.empresa = e.codigo"
                                  " WHERE m.chofer = %1 OR m.segundoChofer = %1"
                                  " GROUP BY e.nro_doc_rep ORDER BY e.nro_doc_rep")
                       .arg(c));
}

}  // namespace dravolt
