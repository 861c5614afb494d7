/*
 * Keeps a company as three sets of rows: the base company row, one customs data row and one
 * numbering row per country. empresa loads and saves them together, leaving the numbering rows to
 * its Numeraciones member. For a new document, doyNumeroFormateadoPorEmpresaPais proposes last
 * counter plus one without writing anything, and registro_numero later records the number the user
 * kept. Both rest on formateo_numero and extraigo_numero, which must stay inverse to each other.
 * Numbering rows remember the values they were read with, which is how a save tells a counter
 * edited here from one another workstation moved.
 */
#include "parties/te_empresa.h"

#include "base/funciones.h"
#include "base/reloj.h"
#include "database/consultas.h"
#include "database/dialecto.h"
#include "database/filas_sqlite.h"
#include "database/resultados.h"
#include "database/transaccion.h"
#include "parties/referencias_partes.h"

#include <QHash>
#include <QSqlQuery>
#include <QSet>

#include <algorithm>
#include <climits>

namespace dravolt {

// Null until assigned, so code that uses it depends on the instance having been created before.
std::unique_ptr<empresa> gl_empresa;
QString gl_empresa_def;

// --- Numeraciones --------------------------------------------------------------------------------

Numeraciones::Numeraciones(DBConn& db) : m_db(&db), cons(db)
{
}

// Rows are held by pointer, so the reference returned stays valid while further rows are added. It
// dies when the row is removed or the list is cleared, which cargo also does.
Numeracion& Numeraciones::add()
{
    m_items.push_back(std::make_unique<Numeracion>());
    return *m_items.back();
}

// An index outside the list raises std::out_of_range: a negative one becomes a huge unsigned value
// in the cast. elimino, by contrast, ignores such an index.
Numeracion& Numeraciones::get_item(int i)
{
    return *m_items.at(static_cast<size_t>(i));
}

void Numeraciones::elimino(int i)
{
    if (i >= 0 && i < count())
        m_items.erase(m_items.begin() + i);
}

void Numeraciones::limpio()
{
    m_items.clear();
}

// The loop runs to the end on purpose: with several rows for a country the last one wins. The
// pointer belongs to this object and must not be kept across elimino, limpio or cargo. There is no
// fallback to the row of country 0 here; a caller that wants it asks again with 0, as
// registro_numero does.
Numeracion* Numeraciones::doy_numeracion_para_pais(int pais)
{
    Numeracion* r = nullptr;
    for (auto& n : m_items)
        if (n->pais == pais)
            r = n.get();
    return r;
}

void Numeraciones::cargo(int codigo)
{
    limpio();
    // Read as the company's other rows are (abro_con_valores).
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600018 where codigo=?"));
    abro_con_valores(cons, {codigo});
    for (; !cons.Eof(); cons.Next())
        agrego_leida([this](const char* c) { return cons.FieldByName(QLatin1String(c)); });
    cons.Close();
}

// Used by cargo and by the company's combined read, so both leave a row in the same state. The
// `_leido` copies start equal to the values, and salvo takes any later difference between them as
// an edit made in this object.
void Numeraciones::agrego_leida(const std::function<Campo(const char*)>& campo)
{
    Numeracion& n = add();
    n.pais = campo("pais").AsInteger();
    n.mic = campo("mic").AsInteger();
    n.crt = campo("crt").AsInteger();
    n.formato_mic = campo("formato_mic").AsString();
    n.formato_crt = campo("formato_crt").AsString();
    n.pais_leido = n.pais;
    n.mic_leido = n.mic;
    n.crt_leido = n.crt;
}

// Runs twice in a company save: from verifico_datos before anything is written, and again at the
// start of salvo, which can also be called by itself.
void Numeraciones::verifico() const
{
    QSet<int> paises;
    for (const auto& n : m_items) {
        maestro::verifico_ancho(n->formato_mic, kFormato, "formato_mic");
        maestro::verifico_ancho(n->formato_crt, kFormato, "formato_crt");
        // Rows are stored by company and country: two for one country would become two copies
        // of the last one.
        if (paises.contains(n->pais))
            throw ErrorBase(QStringLiteral("La empresa tiene dos numeraciones para el mismo país; "
                                           "cada país admite una sola"));
        paises.insert(n->pais);
    }
}

// Replaces all rows of the company: what is stored is deleted and the list in memory inserted, so
// a row taken out with elimino disappears from the table too. Counters are merged with the stored
// ones on the way, and the merged values stay in memory.
void Numeraciones::salvo(int codigo)
{
    verifico();
    const QString c = QString::number(codigo);
    Transaccion t(*m_db);
    // Recording a number takes the same lock: a save never undoes a number recorded meanwhile.
    bloqueo_asignacion_claves(*m_db, QStringLiteral("TR600018"));
    QHash<int, std::pair<int, int>> guardados;   // country -> highest (mic, crt) stored now
    cons.Close();
    cons.SQL.Clear();
    // The index on company and country is not unique, so max() reduces repeated rows of a country
    // to their highest counters.
    cons.SQL.Add(QStringLiteral("select pais, max(mic) as mic, max(crt) as crt from TR600018"));
    cons.SQL.Add(QStringLiteral("where codigo=") + c);
    cons.SQL.Add(QStringLiteral("group by pais"));
    cons.LeoCompleto = true;
    cons.Open();
    cons.LeoCompleto = false;
    for (; !cons.Eof(); cons.Next())
        guardados.insert(cons.Fields(0).AsInteger(), {cons.Fields(1).AsInteger(), cons.Fields(2).AsInteger()});
    cons.Close();

    auto ejecuto = [&](const QStringList& lineas) {
        cons.Close();
        cons.SQL.Clear();
        for (const QString& l : lineas)
            cons.SQL.Add(l);
        cons.ExecSQL();
    };
    ejecuto({QStringLiteral("delete from TR600018"), QStringLiteral("where codigo=") + c});
    for (auto& n : m_items) {
        // Only a row still on the country it was read with is merged. A new row has -1 as its read
        // country, and a row moved to another country has counters that say nothing about the new
        // one; both are written as they stand.
        if (n->pais == n->pais_leido && guardados.contains(n->pais)) {
            const auto& g = guardados[n->pais];
            // An untouched counter takes the higher value: read as 10 while the table now holds
            // 12, it is saved as 12. One edited from 10 to 5 differs from its read value and is
            // saved as 5, so a user can still set a counter back. The two counters are judged
            // separately.
            if (n->mic == n->mic_leido)
                n->mic = std::max(n->mic, g.first);
            if (n->crt == n->crt_leido)
                n->crt = std::max(n->crt, g.second);
        }
        const QString p = QString::number(n->pais);
        ejecuto({QStringLiteral("insert into TR600018 (codigo,pais) values ("), c + QLatin1Char(','),
                 p + QLatin1Char(')')});
        // The condition on company and country reaches just the row inserted above, because
        // verifico has refused a second row for the same country.
        ejecuto({QStringLiteral("update TR600018 set"), QStringLiteral("mic=") + QString::number(n->mic) + QLatin1Char(','),
                 QStringLiteral("crt=") + QString::number(n->crt) + QLatin1Char(','),
                 QStringLiteral("formato_mic=") + cons.StrQuoted(n->formato_mic) + QLatin1Char(','),
                 QStringLiteral("formato_crt=") + cons.StrQuoted(n->formato_crt),
                 QStringLiteral("where codigo=") + c + QStringLiteral(" and"), QStringLiteral("pais=") + p});
    }
    t.commit();
    // Done after the commit, since these copies stand for what the table holds. From here on a
    // counter counts as unchanged until it is altered in memory, so a second save merges again.
    for (auto& n : m_items) {
        n->pais_leido = n->pais;
        n->mic_leido = n->mic;
        n->crt_leido = n->crt;
    }
}

// --- the number formats --------------------------------------------------------------------------

namespace {

// What one field of a format writes for a counter.
QString escribo_campo(const QString& campo, int contador)
{
    if (campo.contains(QLatin1Char('y')) || campo.contains(QLatin1Char('Y'))) {
        QString mascara = campo;
        mascara.replace(QLatin1Char('Y'), QLatin1Char('y'));
        return formateo_fecha_hora(mascara, hoy());
    }
    // Placeholders before the first "0" add no width: for counter 5, "00##" gives "0005", "#00"
    // gives "05" and "##" gives "5". Counter 12345 in "00##" gives all five digits.
    const int cero = campo.indexOf(QLatin1Char('0'));
    if (cero >= 0 || campo.contains(QLatin1Char('#'))) {
        // At least as many digits as the placeholders from the first "0" to the end; a counter
        // with more digits is written whole.
        int ancho = 0;
        if (cero >= 0)
            for (const QChar c : QStringView(campo).mid(cero))
                if (c == QLatin1Char('0') || c == QLatin1Char('#'))
                    ++ancho;
        return QString::number(contador).rightJustified(ancho, QLatin1Char('0'));
    }
    return campo;   // neither digits nor year: the field is written as it is
}

// The whole number a text begins with: leading blanks and one sign allowed, what follows the
// digits ignored; no digits (or a number too large) give 0.
int entero_inicial(const QString& texto)
{
    int i = 0;
    while (i < texto.size() && texto[i] == QLatin1Char(' '))
        ++i;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-'))) {
        negativo = texto[i] == QLatin1Char('-');
        ++i;
    }
    qint64 v = 0;
    for (; i < texto.size() && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'); ++i) {
        v = v * 10 + (texto[i].unicode() - '0');
        // Checked after each digit, so the 64-bit value stays far from overflowing however long
        // the text is.
        if (v > INT_MAX)
            return 0;
    }
    return static_cast<int>(negativo ? -v : v);
}

}  // namespace

// Counter 7 with "UY1006@00##@yy", in a year ending in 25: the prefix "UY1006" is copied, "00##"
// gives "0007" and "yy" gives "25", so the result is "UY1006000725". The year comes from today's
// date, so the same counter gives another text next year.
QString empresa::formateo_numero(int contador, const QString& formato)
{
    // Each "@" and the field after it are written once, from left to right, so every format
    // ends, also one with blanks beside an "@", double quotes, a "|" or an empty field.
    const QString t = formato.trimmed();
    int i = t.indexOf(QLatin1Char('@'));
    // A format without "@" has no field for the counter: each number gets the same text, which
    // formato_se_lee rejects.
    if (i < 0)
        return t;
    QString r = t.left(i);   // the prefix, unchanged
    while (i < t.size()) {
        int j = i + 1;
        bool entre_comillas = false;
        // Finds where the field ends: at the next "@" outside double quotes, at a "|" even inside
        // them, or at the end of the text. An unclosed quote therefore makes the field run on to a
        // "|" or the end.
        for (; j < t.size(); ++j) {
            const QChar c = t[j];
            if (c == QLatin1Char('"'))
                entre_comillas = !entre_comillas;
            else if (c == QLatin1Char('|') || (c == QLatin1Char('@') && !entre_comillas))
                break;
        }
        r += escribo_campo(doy_campo_delimitado(t.mid(i + 1, j - i - 1), 1, QLatin1Char('@'), true), contador);
        // Text from the stop to the next "@" is copied, the "|" included: "A@0#|x@yy" with counter
        // 5 gives "A05|x" and then the year. The search starts at j, which is past i, so each
        // round moves forward.
        int k = t.indexOf(QLatin1Char('@'), j);
        if (k < 0)
            k = t.size();
        r += t.mid(j, k - j);   // what follows a "|" is written as it is
        i = k;
    }
    return r;
}

// Undoes formateo_numero for a prefix, a counter and at most one year field beside it. It only
// reads: whether the text really follows the format is checked by registro_numero, which formats
// the counter again and compares.
int empresa::extraigo_numero(const QString& formato, const QString& numero, int minimo)
{
    const QString f = formato.trimmed();
    const QString prefijo = doy_campo_delimitado(f, 1, QLatin1Char('@'), true);
    if (!numero.startsWith(prefijo))
        return 0;
    QString resto = numero.mid(prefijo.size());
    const QString f2 = doy_campo_delimitado(f, 2, QLatin1Char('@'), true);
    const QString f3 = doy_campo_delimitado(f, 3, QLatin1Char('@'), true);
    // The first field decides on which side the year is cut off, by the length of its mask. With
    // "UY1006@00##@yy", "UY1006000725" leaves "000725", loses two characters at the end and gives
    // 7. With "A@yyyy@0000", four characters are dropped from the front instead. Without the cut
    // the year digits would be read as part of the counter.
    if (!f2.isEmpty() && (f2[0] == QLatin1Char('0') || f2[0] == QLatin1Char('#')))
        resto.chop(std::min(f3.size(), resto.size()));   // a year field after the digits
    else
        resto = resto.mid(f2.size());                     // a year field before the digits
    const int v = entero_inicial(resto);
    // A counter below the minimum gives the same 0 as an unreadable one, so callers cannot tell
    // the two apart.
    return v >= minimo ? v : 0;
}

// Writes and reads back a one-digit, a two-digit and a five-digit counter. The short ones show
// whether padding is read correctly, and the long one whether a counter wider than its
// placeholders survives.
bool empresa::formato_se_lee(const QString& formato)
{
    if (formato.trimmed().isEmpty())
        return false;
    for (const int n : {1, 42, 12345}) {
        const QString numero = formateo_numero(n, formato);
        if (extraigo_numero(formato, numero, 1) != n)
            return false;
    }
    return true;
}

// --- empresa -------------------------------------------------------------------------------------

empresa::empresa(DBConn& db) : empresas(db, 3), Numeraciones(db)
{
    aseguro_tablas(
        {QStringLiteral("create table TR600010 (\n"
                        "codigo integer,\n"
                        "tipo_doc_rep integer,\n"
                        "nro_doc_rep varchar(50),\n"
                        "tipo_doc_ext integer,\n"
                        "nro_doc_ext varchar(50),\n"
                        "lugar varchar(4))"),
         QStringLiteral("create unique index TR600010PX on TR600010 (codigo)"),
         QStringLiteral("create table TR600018 (\n"
                        "codigo integer,\n"
                        "pais integer,\n"
                        "mic integer,\n"
                        "crt integer,\n"
                        "formato_mic varchar(50),\n"
                        "formato_crt varchar(50))"),
         QStringLiteral("create index TR600018PX on TR600018 (codigo,pais)")});
}

void empresa::inicializo()
{
    empresas::inicializo();
    id = 0;
    tipo_doc_rep = 0;
    nro_doc_rep.clear();
    tipo_doc_ex = 0;
    nro_doc_ex.clear();
    lugar.clear();
    oea = false;
    celular.clear();
    nroPermiso.clear();
    nroSeguro.clear();
    vencimientoSeguro = fecha_cero();
    Numeraciones.limpio();
}

// The result speaks only for the company row. Without one, `codigo` stays 0 from the clearing
// while `id` holds the code asked for, and registro_numero finds its rows by `id`. Clearing first
// also means that a missing customs row leaves empty values, not those of the company loaded
// before.
bool empresa::cargo(int codigo_empresa)
{
    inicializo();
    id = codigo_empresa;
    // The combined read needs both an open transaction and a database that takes several
    // statements at once; otherwise the three reads go one by one.
    if (base().nivel_transaccion() > 0 && dialecto(base()).sentencias_en_un_envio())
        return cargo_en_un_envio(codigo_empresa);
    const bool r = cargo_empresa(codigo_empresa);
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600010 where codigo=?"));
    abro_con_valores(cons, {codigo_empresa});
    if (!cons.Eof())
        leo_datos([this](const char* c) { return cons.FieldByName(QLatin1String(c)); });
    cons.Close();
    Numeraciones.cargo(codigo_empresa);
    return r;
}

// Shared by both ways of loading, so a new column of the customs row has to be read here, once.
// The flag is true for exactly 1; other stored values count as false.
void empresa::leo_datos(const std::function<Campo(const char*)>& campo)
{
    auto t = [&](const char* c) { return campo(c).AsString(); };
    auto n = [&](const char* c) { return campo(c).AsInteger(); };
    tipo_doc_rep = n("tipo_doc_rep");
    nro_doc_rep = t("nro_doc_rep");
    tipo_doc_ex = n("tipo_doc_ext");
    nro_doc_ex = t("nro_doc_ext");
    lugar = t("lugar").trimmed();
    celular = t("celular");
    oea = n("oea") == 1;
    nroPermiso = t("nro_permiso");
    nroSeguro = t("nro_seguro");
    vencimientoSeguro = doy_fecha_de_texto(t("vencimiento_seguro"));
}

bool empresa::cargo_en_un_envio(int codigo_empresa)
{
    // A file's import loads its company inside its transaction: the company row, its customs data
    // and its numbering rows travel in one message and read as the transaction's statements do.
    // A failure aborts the transaction as a failed read of its own would.
    const QString K = QString::number(codigo_empresa);
    // The order of the three selects is the contract with the switch below: part 0 is the company,
    // part 1 the customs data and the last part the numbering rows. The code is an int turned to
    // text, so it needs no quoting.
    const QString texto = QStringLiteral("select * from TR600110 where codigo=") + K
                          + QStringLiteral(";\nselect * from TR600010 where codigo=") + K
                          + QStringLiteral(";\nselect * from TR600018 where codigo=") + K;
    cons.Close();
    lineas_sql(cons, {texto});
    const std::unique_ptr<QSqlQuery> q = abro_lectura(base(), texto_para_sql(texto), cons.log);
    bool hay = false;
    leo_resultados(base(), *q, texto, 3, QStringLiteral("La carga de la empresa no devolvió todas sus filas"),
                   [&](int parte, Resultado& filas) {
                       const auto campo = [&filas](const char* c) { return filas.por_nombre(c); };
                       switch (parte) {
                       case 0:
                           hay = filas.siguiente();
                           if (hay)
                               leo_empresa(campo);
                           break;
                       case 1:
                           if (filas.siguiente())
                               leo_datos(campo);
                           break;
                       default:
                           while (filas.siguiente())
                               Numeraciones.agrego_leida(campo);
                           break;
                       }
                   });
    return hay;
}

void empresa::verifico_datos() const
{
    verifico_ancho(nro_doc_rep, kNroDocRep, "nro_doc_rep");
    verifico_ancho(nro_doc_ex, kNroDocEx, "nro_doc_ext");
    verifico_ancho(lugar, kLugar, "lugar");
    verifico_ancho(celular, kCelular, "celular");
    verifico_ancho(nroPermiso, kNroPermiso, "nro_permiso");
    verifico_ancho(nroSeguro, kNroSeguro, "nro_seguro");
    Numeraciones.verifico();
}

// Widths and repeated countries are checked before the save begins, so bad input is refused with
// nothing written. Inside, escribo_empresa goes first because it sets `codigo`, which a new
// company lacks and which the customs and numbering rows are stored under.
void empresa::salvo()
{
    verifico_empresa();
    verifico_datos();
    guardo_registro(codigo, [this] {
        escribo_empresa();
        cons.ProximoCodigo(QStringLiteral("TR600010"), codigo, QStringLiteral("codigo"));
        ejecuto({
            QStringLiteral("update TR600010 set"),
            QStringLiteral("tipo_doc_rep=") + numero(tipo_doc_rep) + QLatin1Char(','),
            QStringLiteral("nro_doc_rep=") + texto(nro_doc_rep, kNroDocRep, "nro_doc_rep") + QLatin1Char(','),
            QStringLiteral("tipo_doc_ext=") + numero(tipo_doc_ex) + QLatin1Char(','),
            QStringLiteral("nro_doc_ext=") + texto(nro_doc_ex, kNroDocEx, "nro_doc_ext") + QLatin1Char(','),
            QLatin1String(oea ? "oea=1," : "oea=0,"),
            QStringLiteral("celular=") + texto(celular, kCelular, "celular") + QLatin1Char(','),
            QStringLiteral("lugar=") + texto(lugar, kLugar, "lugar") + QLatin1Char(','),
            QStringLiteral("nro_permiso = ") + texto(nroPermiso, kNroPermiso, "nro_permiso") + QLatin1Char(','),
            QStringLiteral("nro_seguro = ") + texto(nroSeguro, kNroSeguro, "nro_seguro") + QLatin1Char(','),
            QStringLiteral("vencimiento_seguro = ") + fecha(vencimientoSeguro),
            QStringLiteral("where codigo=") + numero(codigo),
        });
        Numeraciones.salvo(codigo);
    });
}

// When several companies share the document number, the first row the database returns is taken,
// with no order set. The record is untouched only if no customs row matches; once cargo runs it is
// cleared, even if cargo then returns false for want of a company row.
bool empresa::cargo_por_NumDocumento(const QString& num)
{
    const QString n = num.trimmed();
    int cod = 0;
    if (!primer_codigo({QStringLiteral("SELECT codigo"), QStringLiteral("FROM TR600010"),
                        QStringLiteral("WHERE nro_doc_ext = ") + comillas(n)},
                       cod))
        return false;
    return cargo(cod);
}

int empresa::codigo_por_NumDocumento(const QString& num)
{
    // The first row cargo_por_NumDocumento reads, with whether cargo finds its company row.
    int cod = 0;
    if (!abro_fila({QStringLiteral("SELECT a.codigo, (select count(*) from TR600110 e where e.codigo = a.codigo)"),
                    QStringLiteral("FROM TR600010 a"), QStringLiteral("WHERE a.nro_doc_ext = ") + comillas(num.trimmed())}))
        return 0;
    if (cons.Fields(1).AsInteger() > 0)
        cod = cons.Fields(0).AsInteger();
    cons.Close();
    return cod;
}

void empresa::listaParaExportar(ListaItems& lista, TPaises& paises, Tipo_Doc_Personal& tipos_documento)
{
    lista.limpio();
    CacheNombres pais_de([&paises](int c) { return nombre_pais_referencia(paises, c); });
    CacheNombres tipo_de([&tipos_documento](int c) { return nombre_tipo_doc_personal_referencia(tipos_documento, c); });
    cons.Close();
    cons.SQL.Clear();
    // The join leaves out companies without a customs row. Both tables have a `codigo` column, but
    // the join makes them equal, so reading it by name gives the right code whichever is found.
    cons.SQL.Add(QStringLiteral("SELECT * from TR600110 e, TR600010 a"));
    cons.SQL.Add(QStringLiteral("where e.codigo = a.codigo"));
    cons.SQL.Add(QStringLiteral("order by e.nombre"));
    cons.LeoCompleto = true;
    cons.Open();
    cons.LeoCompleto = false;
    lista.comienzo_cambios();
    for (; !cons.Eof(); cons.Next()) {
        auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
        auto n = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
        // The cells are positional, so their order must match the columns of the list that
        // receives them.
        lista.agrego_fila({t("nombre"), t("direccion"), t("ciudad"), pais_de(n("pais")), t("telefono"),
                           t("telefono1"), t("fax"), tipo_de(n("tipo_doc")), t("nro_doc"), t("contacto"),
                           tipo_de(n("tipo_doc_rep")), t("nro_doc_rep"), tipo_de(n("tipo_doc_ext")),
                           t("nro_doc_ext"), t("lugar").trimmed(),
                           n("oea") == 1 ? QStringLiteral("SI") : QStringLiteral("NO"), t("celular"),
                           t("nro_permiso"), t("nro_seguro"),
                           formateo_fecha(t("vencimiento_seguro"), QStringLiteral("dd/mm/yyyy"))},
                          n("codigo"), true);
    }
    lista.termino_cambios();
    cons.Close();
}

// Only a proposal: two workstations may be offered the same number, and registro_numero decides
// which one gets it. With a last waybill number of 41 and "UY1006@00##@yy", `numero_prop` becomes
// 42 and the text carries "0042" before the year.
QString empresa::doyNumeroFormateadoPorEmpresaPais(const QString& tipo_doc_num, int pais_destino, int& numero_prop)
{
    numero_prop = 0;
    Numeracion* fila = Numeraciones.doy_numeracion_para_pais(pais_destino);
    if (!fila)
        return QString();
    if (tipo_doc_num == QLatin1String("CRT")) {
        numero_prop = fila->crt + 1;
        return formateo_numero(numero_prop, fila->formato_crt);
    }
    if (tipo_doc_num == QLatin1String("MIC")) {
        numero_prop = fila->mic + 1;
        return formateo_numero(numero_prop, fila->formato_mic);
    }
    return QString();
}

empresa::Registro empresa::registro_numero(const QString& tipo_doc_num, const QString& numArmado, int pais_destino,
                                           int numero_prop)
{
    Numeracion* fila = Numeraciones.doy_numeracion_para_pais(pais_destino);
    if (!fila)
        fila = Numeraciones.doy_numeracion_para_pais(0);
    if (!fila)
        return Registro::SinCambio;
    const bool es_crt = tipo_doc_num == QLatin1String("CRT");
    if (!es_crt && tipo_doc_num != QLatin1String("MIC"))
        return Registro::SinCambio;
    const QString formato = es_crt ? fila->formato_crt : fila->formato_mic;
    // The proposed counter is the minimum, so a typed number below it comes back as 0 and is
    // ignored, as is one with another prefix.
    const int n = extraigo_numero(formato, numArmado, numero_prop);
    if (n <= 0)
        return Registro::SinCambio;
    // Reading is lenient, so the number is written again and compared. In a year ending in 25,
    // "UY1006725" reads as 7 but the format gives "UY1006000725", so it is refused; a number
    // carrying last year's digits fails in the same way.
    if (formateo_numero(n, formato) != numArmado)
        return Registro::NoCumpleFormato;

    const QString columna = es_crt ? QStringLiteral("crt") : QStringLiteral("mic");
    // The row's own country and not the one asked for: after the fallback it is 0, and both the
    // statement and the update of memory must aim at that row.
    const int pais_fila = fila->pais;
    const QString donde = QStringLiteral("where codigo=") + numero(id) + QStringLiteral(" and pais=") + numero(pais_fila);
    int guardado = 0;
    const Registro r = con_asignacion_de_claves(base(), QStringLiteral("TR600018"), [&]() -> Registro {
        // Only forward, in one statement: of two workstations keeping one number, one records it.
        ejecuto({QStringLiteral("update TR600018 set ") + columna + QLatin1Char('=') + numero(n),
                 donde + QStringLiteral(" and coalesce(") + columna + QStringLiteral(",0) < ") + numero(n)});
        if (cons.FilasAfectadas() > 0) {
            guardado = n;
            return Registro::Registrado;
        }
        // No row moved, which has two causes. max() over no rows gives null, meaning the numbering
        // row is not in the table and nothing was recorded. A value means the stored counter had
        // already reached this number.
        cons.Close();
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral("select max(") + columna + QStringLiteral(") from TR600018"));
        cons.SQL.Add(donde);
        cons.Open();
        const bool hay = !cons.Eof() && !cons.Fields(0).IsNull();
        guardado = hay ? cons.Fields(0).AsInteger() : 0;
        cons.Close();
        return hay ? Registro::YaUsado : Registro::SinCambio;
    });
    if (r != Registro::SinCambio) {
        // The rows of that country in memory follow the table, so the next proposal is free.
        for (int i = 0; i < Numeraciones.count(); ++i) {
            Numeracion& item = Numeraciones.get_item(i);
            if (item.pais != pais_fila)
                continue;
            int& contador = es_crt ? item.crt : item.mic;
            int& leido = es_crt ? item.crt_leido : item.mic_leido;
            // If memory holds 41, the user keeps 42 and the table already has 43, the counter
            // becomes 43 and the next proposal 44. A higher counter edited here but not yet saved
            // is kept, and as it then differs from its read value, salvo still writes it as an
            // edit.
            contador = std::max(contador, guardado);
            leido = guardado;
        }
    }
    return r;
}

// SinCambio counts as success, so a number with a prefix of its own or a company without numbering
// rows does not stop the user.
bool empresa::seteo_ultimoNew(const QString& tipo_doc_num, const QString& numArmado, int pais_destino, int numero_prop)
{
    const Registro r = registro_numero(tipo_doc_num, numArmado, pais_destino, numero_prop);
    return r == Registro::Registrado || r == Registro::SinCambio;
}

}  // namespace dravolt
