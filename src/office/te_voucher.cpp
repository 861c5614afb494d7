#include "office/te_voucher.h"

#include "base/errores.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/por_codigo.h"
#include "database/esquema.h"
#include "database/transaccion.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "parties/te_camiones.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "office/envio_smtp.h"
#include "office/pagebuffer.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace dravolt {

std::unique_ptr<voucher> gl_voucher;

namespace {

// Weights and amounts as the program writes them: thousands with ".", two decimals after ",".
QString cifra(double v)
{
    return formateo_real(QStringLiteral("#.##0,00"), v);
}

// Package counts: thousands with ".", no decimals.
QString cantidad(double v)
{
    return formateo_numero(QStringLiteral("#,##0"), v).replace(QLatin1Char(','), QLatin1Char('.'));
}

// The package type's name; its code when the type is not known.
QString nombre_bulto(bultos& embalajes, const QString& codigo)
{
    const QString nombre = !codigo.trimmed().isEmpty() ? embalajes.doy_nombre(codigo).trimmed() : QString();
    return nombre.isEmpty() ? codigo.trimmed() : nombre;
}

// Each CRT's sequential number in the customs manifest, in the manifest's order, as the customs
// message sends it: the one customs gave it, or else the next ones after the highest given.
std::vector<int> numeros_dna(const std::vector<ResumenMic::Crt>& crts)
{
    int mayor = 0;
    for (const auto& c : crts)
        mayor = std::max(mayor, c.numero_dna);
    std::vector<int> r;
    for (const auto& c : crts)
        r.push_back(c.numero_dna > 0 ? c.numero_dna : ++mayor);
    return r;
}

}  // namespace

voucher::voucher(DBConn& db) : cons(db)
{
    esquema::aseguro_tablas(db, {QStringLiteral("create table TR600114 (codigo integer, orden integer, texto varchar(240))"),
                                 QStringLiteral("create index TR600114PX on TR600114 (codigo,orden)")});
}

void voucher::cargo_html(int tipo, QStringList& l)
{
    l.clear();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select texto from TR600114"));
    cons.SQL.Add(QStringLiteral("where codigo=") + QString::number(tipo));
    cons.SQL.Add(QStringLiteral("order by orden"));
    cons.Open();
    for (; !cons.Eof(); cons.Next())
        l << cons.FieldByName(QStringLiteral("texto")).AsString();
    cons.Close();
}

bool voucher::ArmarMail(const ObjetosVoucher& o, int codigo, QStringList& Pagina_Mail, QString* numero)
{
    QStringList lineas;
    TPageBuffer pagina;
    cargo_html(VOUCHER_PAGINA, lineas);
    if (lineas.join(QString()).trimmed().isEmpty())
        throw ErrorBase(QStringLiteral("No se encontro la plantilla del voucher en la base de datos de referencia"));
    pagina.SourceFromString(lineas.join(QLatin1Char('\n')));
    TPageBuffer bloque;
    cargo_html(VOUCHER_LINEA, lineas);
    bloque.SourceFromString(lineas.join(QLatin1Char('\n')));

    // The manifest, its CRTs and the names from one snapshot: the voucher holds together while
    // another desk saves. Of the manifest, its CRTs and its company only what the page shows is
    // read, and the objects that read them are left as they were.
    Transaccion lectura(o.manifiesto.base(), Transaccion::Modo::Lectura);
    ResumenMic m;
    if (!o.manifiesto.leo_resumen(codigo, m))
        return false;
    if (numero)
        *numero = m.numero;
    const Maestros& t = o.maestros;
    pagina.SetVarVal(QStringLiteral("MIC"), m.numero);
    pagina.SetVarVal(QStringLiteral("DNA"), m.numero_dna);
    pagina.SetVarVal(QStringLiteral("TRANSPORTISTA"), t.companias.doy_nombre(m.empresa));
    pagina.SetVarVal(QStringLiteral("FECHA"), m.fecha_cruce.toString(QStringLiteral("dd/MM/yyyy")));
    pagina.SetVarVal(QStringLiteral("PARTIDA"), t.ciudades.Doy_nombre(m.ciudad_partida));
    pagina.SetVarVal(QStringLiteral("DESTINO"), t.ciudades.Doy_nombre(m.ciudad_destino));
    pagina.SetVarVal(QStringLiteral("CAMION"), t.flota.doy_matricula(m.camion));
    pagina.SetVarVal(QStringLiteral("SEMI"), t.semirremolques.doy_matricula(m.semi));
    pagina.SetVarVal(QStringLiteral("ADUANA_INGRESO"), t.oficinas_aduana.doy_Nombre(m.aduana_ingreso));
    pagina.SetVarVal(QStringLiteral("ADUANA_SALIDA"), t.oficinas_aduana.doy_Nombre(m.aduana_partida));

    QString bloques;
    // Senders and receivers repeat from one CRT to the next: each name is read once per voucher.
    PorCodigo<QString> nombre_cliente([&t](int codigo) { return t.clientela.doy_nombre(codigo); });
    // So do the package types from one line to the next: each name is read once per voucher.
    PorCodigo<QString, QString> bulto([&t](const QString& codigo) { return nombre_bulto(t.embalajes, codigo); });
    const std::vector<int> dna = numeros_dna(m.crts);
    // The manifest's CRTs read together (their lines all belong to them), of only what the
    // blocks show. A CRT that is gone reads as one with no number, parties nor lines.
    QList<int> claves;
    for (const auto& mc : m.crts)
        claves << mc.cod_crt;
    const QHash<int, ResumenCrt> resumenes = o.cartas_porte.leo_resumenes(claves);
    const ResumenCrt ninguno;
    for (size_t i = 0; i < dna.size(); ++i) {
        const ResumenMic::Crt& mc = m.crts[i];
        const auto leido = resumenes.constFind(mc.cod_crt);
        const ResumenCrt& c = leido == resumenes.cend() ? ninguno : *leido;
        const QString remitente = nombre_cliente(c.remitente);
        const QString destinatario = nombre_cliente(c.destinatario);
        for (const ResumenMic::Linea& ml : mc.lineas) {
            bloque.ResetVarVals();
            // The CRT's line in the manifest line's place (line 0 takes the first); a line beyond
            // the CRT's lines (or before them) gets no package type nor description.
            const size_t lugar = ml.linea == 0 ? 0 : size_t(ml.linea) - 1;
            const ResumenCrt::Linea* cl = ml.linea >= 0 && lugar < c.lineas.size() ? &c.lineas[lugar] : nullptr;
            bloque.SetVarVal(QStringLiteral("CRT"), c.numero);
            bloque.SetVarVal(QStringLiteral("DNA"), QString::number(dna[i]));
            bloque.SetVarVal(QStringLiteral("BRUTO"), cifra(ml.pesobruto));
            bloque.SetVarVal(QStringLiteral("VALOR"), cifra(ml.valor));
            bloque.SetVarVal(QStringLiteral("BULTOS"),
                             cantidad(ml.bultos) + QLatin1Char(' ') + (cl ? bulto(cl->tipobulto) : QString()));
            bloque.SetVarVal(QStringLiteral("LINEA"), QString::number(ml.linea));
            bloque.SetVarVal(QStringLiteral("REMITENTE"), remitente);
            bloque.SetVarVal(QStringLiteral("DESTINATARIO"), destinatario);
            bloque.SetVarVal(QStringLiteral("DESCRIPCION"), cl ? cl->descripcion : QString());
            bloques += bloque.Content() + QLatin1String("\n");
        }
    }
    pagina.SetVarVal(QStringLiteral("LINEAS"), bloques);
    Pagina_Mail << pagina.Content();
    return true;
}

bool voucher::agregar_html(int tipo, const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QTextStream ts(&f);
    ts.setEncoding(QStringConverter::Utf8);
    QStringList lineas;
    while (!ts.atEnd())
        lineas << ts.readLine();
    bool largas = false;
    for (int i = 0; i < lineas.size(); ++i) {
        if (lineas[i].size() > VOUCHER_LARGO_LINEA) {
            muestro_mensaje_error(QStringLiteral("Linea ") + QString::number(i + 1)
                                  + QStringLiteral(". Largo supera 240 chars"));
            largas = true;
        }
    }
    if (largas)
        return false;
    Transaccion tr(cons.Database());
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("delete from TR600114"));
    cons.SQL.Add(QStringLiteral("where codigo=") + QString::number(tipo));
    cons.ExecSQL();
    for (int i = 0; i < lineas.size(); ++i) {
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("insert into TR600114 (codigo,orden,texto) values (") + QString::number(tipo)
                     + QLatin1Char(',') + QString::number(i) + QLatin1Char(',') + cons.StrQuoted(lineas[i])
                     + QLatin1Char(')'));
        cons.ExecSQL();
    }
    tr.commit();
    return true;
}

bool voucher::enviarMail(const DatosSmtp& datos, const QString& destino, const QString& asunto, const QString& archivo)
{
    if (!QFileInfo(archivo).isFile()) {
        muestro_mensaje_error(QStringLiteral("No se encontro el archivo del voucher"));
        return false;
    }
    if (datos.host.trimmed().isEmpty()) {
        muestro_mensaje_error(QStringLiteral("Faltan los datos de configuracion de mail"));
        return false;
    }
    MensajeSmtp m;
    m.para << destino;
    m.asunto = asunto;
    m.adjuntos << archivo;
    QString error;
    if (!envio_smtp(datos, m, &error)) {
        muestro_mensaje_error(QStringLiteral("Error al intentar enviar el voucher por mail") + QLatin1Char('\n') + error);
        return false;
    }
    muestro_informacion(QStringLiteral("Voucher enviado correctamente"));
    return true;
}

}  // namespace dravolt
