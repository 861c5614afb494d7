#include "office/te_destinos.h"

#include "database/esquema.h"
#include "reference/te_aduanas.h"

#include <algorithm>
#include <unicode/uidna.h>
#include <unicode/uspoof.h>

namespace dravolt {

std::unique_ptr<destinos> gl_destinos;
std::unique_ptr<origenes> gl_origenes;

namespace {

// Makes the table, or its missing columns.
void aseguro_tabla(TVtxQuery& cons, const QString&, const QStringList& creacion)
{
    cons.Close();
    esquema::aseguro_tablas(cons.Database(), {creacion.join(QLatin1Char('\n'))});
}

void consulto(TVtxQuery& cons, const QString& sql)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(sql);
    cons.Open();
}

QString texto(TVtxQuery& cons, const char* campo)
{
    return cons.FieldByName(QString::fromLatin1(campo)).AsString();
}

}  // namespace

namespace {

bool es_ascii_alfanumerico(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The one script of a label's letters (digits and hyphens belong to none): Unknown when it has
// no letters, or when it mixes scripts, which `mezcla` then tells apart.
QChar::Script escritura_unica(const QString& etiqueta, bool& mezcla)
{
    mezcla = false;
    QChar::Script escritura = QChar::Script_Unknown;
    for (const QChar c : etiqueta) {
        const QChar::Script e = c.script();
        if (e == QChar::Script_Common || e == QChar::Script_Inherited)
            continue;
        if (escritura != QChar::Script_Unknown && e != escritura) {
            mezcla = true;
            return QChar::Script_Unknown;
        }
        escritura = e;
    }
    return escritura;
}

// Whether the label's letters are all of one script.
bool una_escritura(const QString& etiqueta)
{
    bool mezcla = false;
    escritura_unica(etiqueta, mezcla);
    return !mezcla;
}

// The letters' one script of a label, Latin or another; Unknown when it has no letters or mixes
// scripts.
QChar::Script escritura_de(const QString& etiqueta)
{
    bool mezcla = false;
    return escritura_unica(etiqueta, mezcla);
}

QString de_icu(const UChar* texto, int32_t largo)
{
    return QString(reinterpret_cast<const QChar*>(texto), largo);
}

const UChar* a_icu(const QString& texto)
{
    return reinterpret_cast<const UChar*>(texto.utf16());
}

// The IDNA rules (UTS #46, nontransitional, the contextual rules of joiners and of the other
// characters allowed only beside certain letters, and the rules of right-to-left labels): the
// domain's ASCII form, or empty when they refuse it. A zero-width joiner or non-joiner outside the
// scripts that use one, which a reader never sees, is refused; so is a middle dot anywhere but
// between two "l" (Catalan "l·l"), where it reads as a dot of the name.
QString dominio_idna(const QString& dominio, QString* en_unicode)
{
    static UErrorCode e_abrir = U_ZERO_ERROR;
    static UIDNA* const idna = uidna_openUTS46(UIDNA_USE_STD3_RULES | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ
                                                   | UIDNA_CHECK_CONTEXTO
                                                   | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                               &e_abrir);
    if (!idna || U_FAILURE(e_abrir) || dominio.size() > 253)
        return {};
    UChar ascii[256], unicode[256];
    UErrorCode e = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t n = uidna_nameToASCII(idna, a_icu(dominio), int32_t(dominio.size()), ascii, 256, &info, &e);
    if (U_FAILURE(e) || info.errors != 0 || n > 253)
        return {};
    UIDNAInfo info_u = UIDNA_INFO_INITIALIZER;
    const int32_t m = uidna_nameToUnicode(idna, ascii, n, unicode, 256, &info_u, &e);
    if (U_FAILURE(e) || info_u.errors != 0)
        return {};
    *en_unicode = de_icu(unicode, m);
    return de_icu(ascii, n);
}

// A label written all in one script other than Latin whose every letter looks like a Latin
// letter or digit ("аррӏе" in Cyrillic reads "apple"; "ΑΡΡΕ" in Greek capitals): its skeleton
// (Unicode's table of confusable characters) is plain ASCII. The common browsers show such a
// name in its ASCII form, not as the word it imitates, unless its top-level domain is of the
// same script (a Cyrillic name under ".рф").
bool imita_latin(const QString& etiqueta, QChar::Script escritura_tld)
{
    const QChar::Script escritura = escritura_de(etiqueta);
    if (escritura == QChar::Script_Unknown || escritura == QChar::Script_Latin || escritura == escritura_tld)
        return false;
    static UErrorCode e_abrir = U_ZERO_ERROR;
    static USpoofChecker* const verificador = uspoof_open(&e_abrir);
    if (!verificador || U_FAILURE(e_abrir))
        return true;   // without the table nothing says the label is safe
    UChar esqueleto[512];
    UErrorCode e = U_ZERO_ERROR;
    const int32_t n = uspoof_getSkeleton(verificador, 0, a_icu(etiqueta), int32_t(etiqueta.size()), esqueleto, 512, &e);
    if (U_FAILURE(e))
        return true;
    for (int32_t i = 0; i < n; ++i)
        if (!es_ascii_alfanumerico(QChar(esqueleto[i])) && esqueleto[i] != u'-')
            return false;
    return true;
}

}  // namespace

QString casilla_ascii(const QString& casilla)
{
    // One plain address: a program handed "mailto:...?bcc=...&attach=..." or "-x" would read a
    // whole message or an option in it. So no scheme, no query or escape characters, nothing
    // that starts like an option.
    const qsizetype arroba = casilla.indexOf(QLatin1Char('@'));
    if (arroba <= 0 || casilla.indexOf(QLatin1Char('@'), arroba + 1) >= 0 || casilla.size() > 254)
        return {};
    const QString local = casilla.left(arroba);
    const QString dominio = casilla.mid(arroba + 1);
    // The local part: ASCII letters, digits and . _ + -; no dot at either end nor two together;
    // never a leading "-". (Mail programs' command lines read quotes, commas and "=" in their own
    // ways, and a letter outside ASCII may look like another.)
    static const QString signos_locales = QStringLiteral("._+-");
    if (local.size() > 64 || local.startsWith(QLatin1Char('-')) || local.startsWith(QLatin1Char('.'))
        || local.endsWith(QLatin1Char('.')) || local.contains(QLatin1String("..")))
        return {};
    for (const QChar c : local)
        if (!es_ascii_alfanumerico(c) && !signos_locales.contains(c))
            return {};
    // The domain: labels of one script each, none imitating a Latin word in another script,
    // in their ASCII form by the IDNA rules; then two or more labels of ASCII letters, digits
    // and inner hyphens.
    for (const QString& e : dominio.split(QLatin1Char('.')))
        if (!una_escritura(e))
            return {};
    QString unicode;
    QString ascii = dominio_idna(dominio, &unicode);
    if (ascii.isEmpty())
        return {};
    // A domain typed in ASCII travels as typed.
    if (std::all_of(dominio.cbegin(), dominio.cend(), [](QChar c) { return c.unicode() <= 0x7f; }))
        ascii = dominio;
    // As written (Greek capitals) and as the domain reads once mapped (in small letters).
    for (const QString& forma : {dominio, unicode}) {
        const QStringList partes = forma.split(QLatin1Char('.'));
        const QChar::Script tld = escritura_de(partes.last());
        for (const QString& e : partes)
            if (imita_latin(e, tld))
                return {};
    }
    const QStringList etiquetas = ascii.split(QLatin1Char('.'));
    if (ascii.isEmpty() || etiquetas.size() < 2 || ascii.size() > 253)
        return {};
    for (const QString& e : etiquetas) {
        if (e.isEmpty() || e.size() > 63 || e.startsWith(QLatin1Char('-')) || e.endsWith(QLatin1Char('-')))
            return {};
        for (const QChar c : e)
            if (!es_ascii_alfanumerico(c) && c != QLatin1Char('-'))
                return {};
    }
    return local + QLatin1Char('@') + ascii;
}

bool casilla_valida(const QString& casilla)
{
    return !casilla_ascii(casilla).isEmpty();
}

QString mensaje_casilla_guardada_invalida(const QString& nombre, const QString& casilla)
{
    QString mostrada;
    for (const QChar c : casilla.left(100))
        mostrada += c.isPrint() ? c : QLatin1Char(' ');
    return QStringLiteral("La casilla de correo guardada para %1 no es válida (%2): corríjala en Direcciones de Correo.")
        .arg(nombre, mostrada.simplified());
}

// ---- destinations ----

destinos::destinos(DBConn& db) : cons(db)
{
    aseguro_tabla(cons, QStringLiteral("carga037"),
                  {QStringLiteral("create table carga037 ("), QStringLiteral("nombre varchar(30),"),
                   QStringLiteral("casilla varchar(100),"), QStringLiteral("frontera integer)")});
}

bool destinos::cargo(const QString& nom)
{
    consulto(cons, QStringLiteral("select * from carga037 where nombre=") + cons.StrQuoted(nom));
    const bool hay = !cons.Eof();
    if (hay) {
        nombre = texto(cons, "nombre");
        casilla = texto(cons, "casilla");
        frontera = cons.FieldByName(QStringLiteral("frontera")).AsInteger();
    }
    cons.Close();
    return hay;
}

bool destinos::existe(const QString& nom)
{
    consulto(cons, QStringLiteral("select nombre from carga037 where nombre=") + cons.StrQuoted(nom));
    const bool hay = !cons.Eof();
    cons.Close();
    return hay;
}

void destinos::cargo_lista(ListaItems& lista, aduanas& oficinas_aduana)
{
    lista.limpio();
    struct Fila { QString nombre, casilla; int frontera; };
    std::vector<Fila> filas;
    consulto(cons, QStringLiteral("select * from carga037 order by nombre"));
    for (; !cons.Eof(); cons.Next())
        filas.push_back({texto(cons, "nombre"), texto(cons, "casilla"),
                         cons.FieldByName(QStringLiteral("frontera")).AsInteger()});
    cons.Close();
    for (const Fila& f : filas)
        lista.agrego_fila({f.nombre, f.casilla, oficinas_aduana.doy_Nombre(f.frontera)}, 0,
                          false);
}

void destinos::cargo_combo(ListaItems& combo)
{
    combo.limpio();
    consulto(cons, QStringLiteral("select * from carga037 order by nombre"));
    for (; !cons.Eof(); cons.Next())
        combo.agrego(texto(cons, "nombre"), 0);
    cons.Close();
    combo.selecciono(combo.cantidad() == 1 ? 0 : -1);
}

void destinos::salvo()
{
    if (!existe(nombre)) {
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral(" insert into carga037 (nombre) values(") + cons.StrQuoted(nombre) + QLatin1Char(')'));
        cons.ExecSQL();
    }
    salvo_como(nombre);
}

void destinos::salvo_como(const QString& nombre_original)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("update carga037 set "));
    cons.SQL.Add(QStringLiteral(" nombre=") + cons.StrQuoted(nombre) + QLatin1Char(','));
    cons.SQL.Add(QStringLiteral(" casilla=") + cons.StrQuoted(casilla) + QLatin1Char(','));
    cons.SQL.Add(QStringLiteral(" frontera=") + QString::number(frontera));
    cons.SQL.Add(QStringLiteral(" where nombre=") + cons.StrQuoted(nombre_original));
    cons.ExecSQL();
}

void destinos::bajo(const QString& nom)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("delete from carga037 where nombre=") + cons.StrQuoted(nom));
    cons.ExecSQL();
}

// ---- accounts ----

origenes::origenes(DBConn& db) : cons(db)
{
    aseguro_tabla(cons, QStringLiteral("carga038"),
                  {QStringLiteral("create table carga038 ("), QStringLiteral("nombre varchar(30),"),
                   QStringLiteral("usuario varchar(100),"), QStringLiteral("servidor varchar(100),"),
                   QStringLiteral("casilla varchar(100),"), QStringLiteral("def integer)")});
}

bool origenes::cargo(const QString& nom)
{
    consulto(cons, QStringLiteral("select * from carga038 where nombre=") + cons.StrQuoted(nom));
    const bool hay = !cons.Eof();
    if (hay) {
        nombre = texto(cons, "nombre");
        usuario = texto(cons, "usuario");
        servidor = texto(cons, "servidor");
        casilla = texto(cons, "casilla");
        def = cons.FieldByName(QStringLiteral("def")).AsInteger();
    }
    cons.Close();
    return hay;
}

bool origenes::existe(const QString& nom)
{
    consulto(cons, QStringLiteral("select nombre from carga038 where nombre=") + cons.StrQuoted(nom));
    const bool hay = !cons.Eof();
    cons.Close();
    return hay;
}

int origenes::cantidad()
{
    int n = 0;
    consulto(cons, QStringLiteral("select nombre from carga038"));
    for (; !cons.Eof(); cons.Next())
        ++n;
    cons.Close();
    return n;
}

void origenes::cargo_combo(ListaItems& combo, QString* predeterminada)
{
    combo.limpio();
    QString defecto;
    int indice_defecto = -1;
    consulto(cons, QStringLiteral("select * from carga038 order by nombre"));
    for (; !cons.Eof(); cons.Next()) {
        const QString n = texto(cons, "nombre");
        if (cons.FieldByName(QStringLiteral("def")).AsInteger() == 1) {
            defecto = n;
            indice_defecto = combo.cantidad();
        }
        combo.agrego(n, 0);
    }
    cons.Close();
    combo.selecciono(combo.cantidad() == 1 ? 0 : indice_defecto);
    if (predeterminada)
        *predeterminada = defecto;
}

void origenes::cargo_lista(ListaItems& lista)
{
    lista.limpio();
    consulto(cons, QStringLiteral("select * from carga038 order by nombre"));
    for (; !cons.Eof(); cons.Next())
        lista.agrego_fila({texto(cons, "nombre"), texto(cons, "casilla"),
                           cons.FieldByName(QStringLiteral("def")).AsInteger() == 1 ? QStringLiteral("Predeterminada")
                                                                                     : QString()},
                          0, false);
    cons.Close();
}

void origenes::salvo()
{
    if (!existe(nombre)) {
        cons.SQL.Clear();
        cons.SQL.Add(QStringLiteral(" insert into carga038 (nombre) values(") + cons.StrQuoted(nombre) + QLatin1Char(')'));
        cons.ExecSQL();
    }
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("update carga038 set "));
    cons.SQL.Add(QStringLiteral(" usuario=") + cons.StrQuoted(usuario) + QLatin1Char(','));
    cons.SQL.Add(QStringLiteral(" servidor=") + cons.StrQuoted(servidor) + QLatin1Char(','));
    cons.SQL.Add(QStringLiteral(" def=") + QString::number(def) + QLatin1Char(','));
    cons.SQL.Add(QStringLiteral(" casilla=") + cons.StrQuoted(casilla));
    cons.SQL.Add(QStringLiteral(" where nombre=") + cons.StrQuoted(nombre));
    cons.ExecSQL();
}

void origenes::elimino_predeterminadas()
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("update carga038 set def=0 where def<>0"));
    cons.ExecSQL();
}

void origenes::bajo(const QString& nom)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("delete from carga038 where nombre=") + cons.StrQuoted(nom));
    cons.ExecSQL();
}

}  // namespace dravolt
