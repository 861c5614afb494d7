// Maintenance of the print templates: deleting templates and assignments of the main database,
// the lists and look-ups of the configuration forms, the font size of one object of a reference
// template, the built-in fallback templates of a new database, and the import of the previous
// version's page layouts.

#include "base/bitacora.h"
#include "base/errores.h"
#include "database/actualizaciones_sql.h"
#include "database/consultas.h"
#include "database/filas_sql.h"
#include "database/transaccion.h"
#include "printing/disenos_legado.h"
#include "printing/te_impresion.h"

#include <QSet>

#include <algorithm>
#include <tuple>

namespace dravolt {

namespace {

// Integers enter the SQL text as plain decimal digits, so they go in without quoting; text values
// go through StrQuoted instead.
QString n(int v) { return QString::number(v); }

// Whether the database has the table; a reference database may come without the printing
// tables, and then the lists are empty rather than failing.
bool hay_tabla(DBConn& db, const QString& tabla)
{
    // The condition 1=0 brings no rows, so what is tested is whether the statement can be opened
    // at all, and a large table costs nothing to probe.
    return intento(db, [&] {
        TVtxQuery q(db);
        q.SQL.Add(QStringLiteral("select * from ") + tabla + QStringLiteral(" where 1=0"));
        q.Open();
    });
}

// The same probe as hay_tabla with a line in the log when the table is missing. `para` only names
// the purpose in that line; the caller decides what to return, which in this code is an empty list
// or 0.
bool hay_tabla_referencia(DBConn& db, const QString& tabla, const char* para)
{
    if (hay_tabla(db, tabla))
        return true;
    qCWarning(lcGeneral).noquote() << "La base de referencia no tiene la tabla" << tabla << "(" << para << ")";
    return false;
}

// The rows of one template in the main database, inside the caller's transaction.
void borro_filas_plantilla(TVtxQuery& q, int codigo)
{
    // The key column differs by table: codigoplantilla in IMPTE006, codigo in IMPTE001 and
    // idplantilla in the other four. The assignments go first, then the template's own row, then
    // its dependent rows. No transaction is opened here, so the deletes count only when the caller
    // commits.
    const QString c = n(codigo);
    ejecuto_sql(q, {QStringLiteral("delete from IMPTE006"), QStringLiteral("where codigoplantilla = ") + c});
    ejecuto_sql(q, {QStringLiteral("delete from IMPTE001"), QStringLiteral("where codigo = ") + c});
    for (const char* t : {"IMPTE002", "IMPTE003", "IMPTE009", "IMPTE010"})
        ejecuto_sql(q, {QStringLiteral("delete from ") + QLatin1String(t), QStringLiteral("where idplantilla = ") + c});
}

// The three parts of the where clause that picks one assignment. Callers add their own "and" or
// "order by" lines after it, so it has to stay a complete clause ending in the type. The type is
// compared as text: methods that receive it as a number convert it with Doy_desc_tipo_Doc first.
// The query is needed only for quoting.
QStringList condicion_asignacion(TVtxQuery& q, int empresa, int pais, const QString& tipo)
{
    return {QStringLiteral("where empresa = ") + n(empresa), QStringLiteral("and Pais = ") + n(pais),
            QStringLiteral("and tipo = ") + q.StrQuoted(tipo)};
}

}  // namespace

// --- Deleting -------------------------------------------------------------------------------

void PlantillaImpresion::EliminoPlantilla(int auxcod)
{
    // Removes the template and its assignments whoever uses it, unlike the overload below, which
    // looks for other assignments first. An error goes to the caller as it is, before the commit
    // is reached.
    Transaccion tx(consDrav.Database());
    borro_filas_plantilla(consDrav, auxcod);
    tx.commit();
}

// Removes one assignment of the company, country and type, the one with the highest template code,
// and the template itself when nothing else uses it. With templates 7 and 12 assigned, 12 loses
// its assignment and 7 remains; template 12 is erased only if no other row of IMPTE006 names it.
void PlantillaImpresion::EliminoPlantilla(int CPais, int CEmpresa, const QString& CTipo)
{
    try {
        Transaccion tx(consDrav.Database());
        const QStringList donde = condicion_asignacion(consDrav, CEmpresa, CPais, CTipo);
        abro_sql(consDrav, QStringList{QStringLiteral("select codigoPlantilla from IMPTE006")} + donde
                               + QStringList{QStringLiteral("order by codigoPlantilla desc")});
        // Both values are taken before Close, because the same query object then runs the deletes
        // and the count.
        const bool hay = !consDrav.Eof();
        const int codigo = hay ? consDrav.Fields(0).AsInteger() : 0;
        consDrav.Close();
        // With no assignment there is nothing to delete; leaving without a commit is right here,
        // as no row has been changed yet.
        if (!hay)
            return;
        // This delete must come before the count below: otherwise the assignment being removed
        // would count itself and the template would look shared.
        ejecuto_sql(consDrav, QStringList{QStringLiteral("delete from IMPTE006")} + donde
                                  + QStringList{QStringLiteral("and codigoPlantilla = ") + n(codigo)});
        // A template shared with other companies, countries or types stays for them.
        const int otras = primer_campo(consDrav, {QStringLiteral("select count(*) from IMPTE006"),
                                                  QStringLiteral("where codigoPlantilla = ") + n(codigo)})
                              .AsInteger();
        if (otras == 0)
            borro_filas_plantilla(consDrav, codigo);
        tx.commit();
    } catch (const ErrorBase& e) {
        // The cause stays in the log and the caller receives a general message, while
        // EliminoTodasLasPlantillas puts the cause into the message itself.
        qCWarning(lcGeneral).noquote() << "Eliminación de plantilla:" << e.texto();
        throw ErrorBase(QStringLiteral("No se pudo eliminar la plantilla"));
    }
}

// Deletes every assignment of the company, country and type, but only the rows of IMPTE006. The
// templates they pointed to keep their rows in the other tables, even those left without an
// assignment.
void PlantillaImpresion::EliminoTodasLasPlantillas(int CPais, int CEmpresa, int CTipo)
{
    try {
        Transaccion tx(consDrav.Database());
        ejecuto_sql(consDrav, QStringList{QStringLiteral("delete from IMPTE006")}
                                  + condicion_asignacion(consDrav, CEmpresa, CPais, Doy_desc_tipo_Doc(CTipo)));
        tx.commit();
    } catch (const ErrorBase& e) {
        throw ErrorBase(QStringLiteral("No se pudo eliminar las plantillas. ERROR: ") + e.texto());
    }
}

// Empties the six template tables reached through consDrav, with no filter by company, country or
// type. A single commit at the end covers them all, so a failure half way does not leave templates
// without their dependent rows.
void PlantillaImpresion::EliminaTodo()
{
    Transaccion tx(consDrav.Database());
    for (const char* t : {"IMPTE001", "IMPTE002", "IMPTE006", "IMPTE003", "IMPTE009", "IMPTE010"})
        ejecuto_sql(consDrav, {QStringLiteral("delete from ") + QLatin1String(t)});
    tx.commit();
}

// --- Lists and look-ups ---------------------------------------------------------------------

void PlantillaImpresion::cargo_combo(ListaItems& combo)
{
    // Cleared before the table check, so that a missing table leaves an empty list and not the
    // items of an earlier load.
    combo.limpio();
    if (!hay_tabla_referencia(consDNA.Database(), QStringLiteral("IMPTE001"), "lista de plantillas"))
        return;
    // The columns are used crosswise: the name (field 1) is the visible text of the item and the
    // code (field 0) its value.
    abro_sql(consDNA, {QStringLiteral("select codigo, nombre from IMPTE001"), QStringLiteral("order by codigo")});
    for (; !consDNA.Eof(); consDNA.Next())
        combo.agrego(consDNA.Fields(1).AsString().trimmed(), consDNA.Fields(0).AsInteger());
    consDNA.Close();
}

void PlantillaImpresion::cargo_comboXPaisEmpresa(ListaItems& combo, int Cpais, int CEmpresa, const QString& Tipo)
{
    // A negative country or company, or an empty type, means no filter on that column. Country 0
    // and company 0 are real values, the ones the built-in templates carry, so they do filter.
    combo.limpio();
    DBConn& db = consDNA.Database();
    if (!hay_tabla_referencia(db, QStringLiteral("IMPTE001"), "plantillas por asignación")
        || !hay_tabla_referencia(db, QStringLiteral("IMPTE006"), "plantillas por asignación"))
        return;
    // The join gives one row per assignment, not per template: a template assigned in two
    // countries appears twice when the country is not filtered.
    QStringList sql{QStringLiteral("select P.codigo, P.nombre"), QStringLiteral("from IMPTE001 P, IMPTE006 E"),
                    QStringLiteral("where p.codigo = e.codigoplantilla")};
    if (Cpais >= 0)
        sql << QStringLiteral(" and e.pais = ") + n(Cpais);
    if (CEmpresa >= 0)
        sql << QStringLiteral(" and e.empresa = ") + n(CEmpresa);
    if (!Tipo.isEmpty())
        sql << QStringLiteral(" and e.tipo = ") + consDNA.StrQuoted(Tipo);
    abro_sql(consDNA, sql);
    // The rows are collected before filling the list because they are sorted here and not by the
    // database. The pair compares the name first and then the code, so two templates of the same
    // name come in code order.
    std::vector<std::pair<QString, int>> filas;
    for (; !consDNA.Eof(); consDNA.Next())
        filas.emplace_back(consDNA.Fields(1).AsString().trimmed(), consDNA.Fields(0).AsInteger());
    consDNA.Close();
    // By name, in the same order on every engine.
    std::stable_sort(filas.begin(), filas.end());
    for (const auto& [nombre, codigo] : filas)
        combo.agrego(nombre, codigo);
}

// Looks the code up by name in the reference database. The name searched for is trimmed and put in
// capitals first, so " mic " is asked for as "MIC"; the stored name is compared as it is. Without
// the table the answer is 0.
int PlantillaImpresion::doy_codigo(const QString& nombre)
{
    if (!hay_tabla_referencia(consDNA.Database(), QStringLiteral("IMPTE001"), "código de plantilla"))
        return 0;
    return primer_campo(consDNA, {QStringLiteral("select codigo from IMPTE001 where nombre=")
                                  + consDNA.StrQuoted(nombre.trimmed().toUpper())})
        .AsInteger();
}

// The descending order makes the first row the highest code, the same template that
// EliminoPlantilla by country, company and type would remove. Mind the parameters: company comes
// first here, country first in the deleting methods and type first in doyCantidadDePlantillas.
// They are all integers, so a swapped call still compiles.
int PlantillaImpresion::doy_codigo(int Cempresa, int CPais, int CTipo)
{
    return primer_campo(consDrav, QStringList{QStringLiteral("select CodigoPlantilla"), QStringLiteral("from IMPTE006")}
                                      + condicion_asignacion(consDrav, Cempresa, CPais, Doy_desc_tipo_Doc(CTipo))
                                      + QStringList{QStringLiteral("order by codigoPlantilla desc")})
        .AsInteger();
}

// Counts the assignments in the main database for exactly this type, country and company; a value
// of 0 or below is compared like any other and does not widen the search.
int PlantillaImpresion::doyCantidadDePlantillas(int CTipo, int CPais, int CEmpresa)
{
    return primer_campo(consDrav, QStringList{QStringLiteral("select COUNT(CodigoPlantilla)"), QStringLiteral("from IMPTE006")}
                                      + condicion_asignacion(consDrav, CEmpresa, CPais, Doy_desc_tipo_Doc(CTipo)))
        .AsInteger();
}

// Counts the uses of one template over all companies, countries and types, the same test
// EliminoPlantilla makes before erasing a shared one.
int PlantillaImpresion::asignaciones_de_plantilla(int codigo)
{
    return primer_campo(consDrav, {QStringLiteral("select COUNT(*) from IMPTE006"),
                                   QStringLiteral("where CodigoPlantilla = ") + n(codigo)})
        .AsInteger();
}

// The codes are the ISO 3166 numeric ones, apart from 0, which the built-in templates use. A code
// not listed is shown as its number, so 604 gives "604" and the row can still be told apart.
QString PlantillaImpresion::nombre_pais_asignacion(int pais)
{
    switch (pais) {
    case 32: return QStringLiteral("ARGENTINA");
    case 68: return QStringLiteral("BOLIVIA");
    case 76: return QStringLiteral("BRASIL");
    case 152: return QStringLiteral("CHILE");
    case 218: return QStringLiteral("ECUADOR");
    case 600: return QStringLiteral("PARAGUAY");
    case 858: return QStringLiteral("URUGUAY");
    case 0: return QStringLiteral("PAIS 0");
    default: return n(pais);
    }
}

// Lists the assignments with the company's name, taken from TR600110. An assignment whose company
// has no row there is dropped by the join and does not appear.
void PlantillaImpresion::CargoLV(ListaItems& Lv)
{
    Lv.limpio();
    abro_sql(consDrav, {QStringLiteral("select e.nombre, p.pais, p.tipo, p.CodigoPlantilla"),
                        QStringLiteral("from TR600110 e, IMPTE006 p"), QStringLiteral("where e.codigo = p.empresa")});
    struct Fila {
        QString empresa;
        int pais;
        QString tipo;
        int codigo;
    };
    // The rows are held with the country as a number, so the sort compares country codes; the name
    // is put in only when the row is added. The sort is stable, so rows equal in all three keys
    // keep the order in which they were read.
    std::vector<Fila> filas;
    for (; !consDrav.Eof(); consDrav.Next())
        filas.push_back({consDrav.Fields(0).AsString().trimmed(), consDrav.Fields(1).AsInteger(),
                         consDrav.Fields(2).AsString().trimmed(), consDrav.Fields(3).AsInteger()});
    consDrav.Close();
    // By company name, country and type, the same on every engine.
    std::stable_sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
        return std::tie(a.empresa, a.pais, a.tipo) < std::tie(b.empresa, b.pais, b.tipo);
    });
    // The additions stay between comienzo_cambios and termino_cambios; a return placed between the
    // two would leave the pair open.
    Lv.comienzo_cambios();
    for (const Fila& f : filas)
        Lv.agrego_fila({f.empresa, nombre_pais_asignacion(f.pais), f.tipo}, f.codigo, false);
    Lv.termino_cambios();
}

QStringList PlantillaImpresion::obtenerCamposDisponiblesDNA(int tipoDoc)
{
    // The document type is used directly as the codigoJuego of the data set. The names are sorted
    // here by character code, so capitals come before small letters on every engine.
    QStringList r;
    if (!hay_tabla_referencia(consDNA.Database(), QStringLiteral("IMPTE005"), "campos de los juegos de datos"))
        return r;
    abro_sql(consDNA, {QStringLiteral("select Nombre from IMPTE005"), QStringLiteral("where codigoJuego = ") + n(tipoDoc)});
    for (; !consDNA.Eof(); consDNA.Next())
        r << consDNA.Fields(0).AsString().trimmed();
    consDNA.Close();
    std::sort(r.begin(), r.end());
    return r;
}

QStringList PlantillaImpresion::obtenerListaDePlantillas(const QString& tipoDoc)
{
    // The codes are returned as text, one for each assignment and not one for each template: a
    // template assigned to two companies with this type appears twice.
    QStringList r;
    abro_sql(consDrav, {QStringLiteral("select codigoPlantilla from IMPTE006"),
                        QStringLiteral("where tipo = ") + consDrav.StrQuoted(tipoDoc), QStringLiteral("order by codigoPlantilla")});
    for (; !consDrav.Eof(); consDrav.Next())
        r << consDrav.Fields(0).AsString().trimmed();
    consDrav.Close();
    return r;
}

// --- Font size of a reference template's object ---------------------------------------------

int CamposPlantilla::getFontSizeXPlantillaYNombre(int idPlan, const QString& nom)
{
    // Here 0 stands for "no size known"; setFontSizeXPlantillaYNombre refuses sizes below 1, so it
    // cannot have stored that value.
    if (!hay_tabla_referencia(consDNA.Database(), QStringLiteral("IMPTE002"), "tamaño de letra"))
        return 0;
    return primer_campo(consDNA, {QStringLiteral("select FontSize from IMPTE002"),
                                  QStringLiteral("where idPlantilla = ") + n(idPlan) + QStringLiteral(" and nombre = ")
                                      + consDNA.StrQuoted(nom)})
        .AsInteger();
}

// The size is checked before the database is touched. The update reaches each object of the
// template with that name, and changes nothing, without an error, when none has it.
void CamposPlantilla::setFontSizeXPlantillaYNombre(int idPlan, const QString& nom, int fontSizeNew)
{
    if (fontSizeNew < 1)
        throw ErrorBase(QStringLiteral("El tamaño de letra debe ser un número entero mayor que cero"));
    ejecuto_sql(consDNA, {QStringLiteral("UPDATE IMPTE002 SET FontSize = ") + n(fontSizeNew),
                          QStringLiteral("where idPlantilla = ") + n(idPlan) + QStringLiteral(" and nombre = ")
                              + consDNA.StrQuoted(nom)});
}

// Checks what was typed as a size without throwing. `tamano` is written only on success: " 12 "
// gives 12, while "12.5", "0" or an empty text return false and leave the earlier value in place.
bool CamposPlantilla::leo_tamano_letra(const QString& texto, int& tamano)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < 1)
        return false;
    tamano = v;
    return true;
}

// --- Built-in fallback templates ------------------------------------------------------------

int PlantillaImpresion::copio_predeterminadas()
{
    // Each row pairs a template code of the reference database with the name and type its copy
    // receives. The copy is stored under the negated code, so reference 2 becomes -2. That is also
    // how a later run sees which copies already exist.
    struct Predeterminada {
        int referencia;
        const char* nombre;
        const char* tipo;
    };
    static const Predeterminada kPredeterminadas[] = {
        {1, "Predeterminado-MIC-0", "MIC"},
        {2, "Predeterminado-CRT-0", "CRT"},
        {3, "Predeterminado-MICCRT-0", "MICCRT"},
    };
    DBConn& dna = consDNA.Database();
    DBConn& mic = consDrav.Database();
    // The copies already made, asked for in one statement.
    QSet<int> hay;
    {
        // For the three rows the condition becomes "codigo in (-1,-2,-3)". The surrounding braces
        // end the life of `filas`, which reads through consDrav, before any copying begins.
        QStringList codigos;
        for (const Predeterminada& p : kPredeterminadas)
            codigos << n(-p.referencia);
        FilasSql filas(consDrav, {QStringLiteral("select codigo from IMPTE001 where codigo in (")
                                  + codigos.join(QLatin1Char(',')) + QLatin1Char(')')});
        while (filas.siguiente())
            hay.insert(filas.entero(0));
    }
    // Pointers into the static table, so they remain valid for the rest of the method.
    std::vector<const Predeterminada*> faltan;
    for (const Predeterminada& p : kPredeterminadas)
        if (!hay.contains(-p.referencia))
            faltan.push_back(&p);
    // Once the copies exist the method ends here, after one query and without asking the reference
    // database for anything.
    if (faltan.empty())
        return 0;
    if (!hay_tabla_referencia(dna, QStringLiteral("IMPTE001"), "plantillas predeterminadas")
        || !hay_tabla_referencia(dna, QStringLiteral("IMPTE002"), "plantillas predeterminadas"))
        return 0;

    // A separate object does the copying, built to read from the reference database and write to
    // the main one, so the fields of the object the method was called on are not overwritten.
    PlantillaImpresion copia(dna, mic);
    int hechas = 0;
    Transaccion tx(mic);
    for (const Predeterminada* p : faltan) {
        copia.inicializo();
        // A reference template that cannot be loaded is logged and skipped; the others are still
        // copied and committed.
        if (!copia.CargoPorCodigoDNA(p->referencia, true)) {
            qCWarning(lcInicio).noquote() << "No hay plantilla de referencia" << p->referencia << "para copiar como"
                                          << p->nombre;
            continue;
        }
        // These assignments must follow the load, because they replace the identity it read.
        // Reference 1 is saved as code -1, "Predeterminado-MIC-0", with company 0, country 0 and
        // type "MIC"; the rest of its content stays as loaded.
        copia.Codigo = -p->referencia;
        copia.Nombre = QString::fromLatin1(p->nombre);
        copia.Empresa = 0;
        copia.Pais = 0;
        copia.Tipo = QString::fromLatin1(p->tipo);
        copia.SoloDatos = false;
        copia.Salvo(true);
        ++hechas;
    }
    tx.commit();
    for (const Predeterminada* p : faltan)
        qCInfo(lcInicio).noquote() << "Plantilla" << p->nombre << "copiada de la plantilla de referencia" << p->referencia;
    return hechas;
}

// --- The previous version's page layouts ----------------------------------------------------

namespace {

// The field a legacy memo prints: "Pie", a bare number n (field n-0), or a number followed by a
// suffix letter ("A" the field's index 0, "B" the second CRT slot's 0B, any other kept).
void campo_importado(CampoPlantilla& o, const QString& campo, const QString& conjunto, const QStringList& textos)
{
    // Worked cases: "12" gives CAMPO12-0, "07" gives CAMPO7-0, "12A" gives CAMPO12-0, "12B" gives
    // CAMPO12-0B and "12C" gives CAMPO12-C. The whole text is tried as a number first, so the
    // suffix is looked at only when that fails.
    const QString C = campo.trimmed();
    bool entero = false;
    const int N = C.toInt(&entero);
    QString dato;
    if (C == QLatin1String("Pie")) {
        dato = QStringLiteral("Pie");
    } else if (entero) {
        dato = QStringLiteral("CAMPO") + n(N) + QStringLiteral("-0");
    } else if (!C.isEmpty()) {
        QString sufijo = C.right(1);
        if (sufijo == QLatin1String("A"))
            sufijo = QStringLiteral("0");
        else if (sufijo == QLatin1String("B"))
            sufijo = QStringLiteral("0B");
        dato = QStringLiteral("CAMPO") + C.left(C.size() - 1) + QLatin1Char('-') + sufijo;
    }
    // Texts of their own make a memo of fixed text.
    if (!textos.isEmpty()) {
        o.Texto = textos;
        return;
    }
    o.DataField = dato;
    // The memo's text is the expression in brackets, with a space after the point and another
    // before the closing bracket. ModeloDisenio::agrego_campo builds the same form, so keep the
    // two alike.
    o.Texto = QStringList{QLatin1Char('[') + conjunto + QStringLiteral(". ") + dato + QStringLiteral(" ]")};
}

}  // namespace

// Copies the page layouts of an older database into the main one. This object serves as the work
// area: each layout is built in its own fields and then saved, so whatever it held before the call
// is lost.
void PlantillaImpresion::ImportoViejas(DBConn& anterior)
{
    const QString tabla_paginas = pasos::tabla_legado(anterior, QStringLiteral("TR000024"));
    if (tabla_paginas.isEmpty()) {
        qCWarning(lcGeneral).noquote() << "La base anterior no tiene diseños de página (TR000024)";
        return;
    }
    // Only the page table is indispensable. Without the field table the pages are imported with no
    // objects, and without the text table the memos keep their data fields.
    const QString tabla_campos = pasos::tabla_legado(anterior, QStringLiteral("TR000021"));
    const QString tabla_textos = pasos::tabla_legado(anterior, QStringLiteral("TR000017"));
    const std::vector<PaginaLegado> paginas = leo_paginas_legado(anterior, tabla_paginas);
    const std::vector<CampoLegado> campos =
        tabla_campos.isEmpty() ? std::vector<CampoLegado>{} : leo_campos_legado(anterior, tabla_campos);

    // Company names without regard to case or surrounding blanks; an unknown one gives 0.
    const pasos::EmpresasPorNombre empresas(consDrav.Database());

    TVtxQuery textos(anterior);
    textos.LeoCompleto = true;
    // All layouts or none; a layout imported before (same name) is left as it is.
    Transaccion tx(consDrav.Database());
    for (const PaginaLegado& pg : paginas) {
        // The name is company, type and country joined by hyphens, for example "EMPRESA-MIC-32".
        // It is what recognises a layout already imported, so changing its form would import the
        // old layouts a second time.
        const QString nombre = pg.empresa.trimmed() + QLatin1Char('-') + pg.tipo.trimmed() + QLatin1Char('-') + n(pg.pais);
        if (hay_fila(consDrav, {QStringLiteral("select codigo from IMPTE001 where nombre = ") + consDrav.StrQuoted(nombre)})) {
            qCInfo(lcGeneral).noquote() << "El diseño" << nombre << "ya estaba importado";
            continue;
        }
        inicializo();
        Nombre = nombre;
        Pais = pg.pais;
        Tipo = pg.tipo.trimmed();
        // An unknown company does not stop the import: the layout is saved with company 0 and a
        // warning, and its name still carries the old company's text.
        Empresa = empresas.codigo(pg.empresa);
        if (Empresa == 0)
            qCWarning(lcGeneral).noquote() << "Diseño" << Nombre << "de una empresa que no existe: queda con empresa 0";
        // Code 9 is A4 in the designer's paper table as well; the width and height below are those
        // of the old page, whatever they measure.
        TamanoPapel = 9;
        Ancho = pg.ancho;
        Alto = pg.alto;
        MargenIZQ = pg.mizquierdo;
        MargenDER = pg.mderecho;
        MargenARR = pg.msuperior;
        MargenABA = pg.minferior;
        const QString conjunto = conjunto_de_datos_legado(pg.tipo);
        // The fields of all pages were read once before the loop, and each page picks its own from
        // that list, which avoids a field query for every page.
        for (const CampoLegado& cl : campos) {
            if (!es_campo_de_pagina(cl, pg))
                continue;
            CampoPlantilla& o = Campos.add();
            // memo_legado fills the object first; campo_importado comes afterwards because it sets
            // the final text or data field.
            memo_legado(o, cl, conjunto);
            QStringList lineas;
            if (!tabla_textos.isEmpty()) {
                // The fixed texts belong to a company, type, field number and country. Company and
                // type are compared in capitals on both sides, and `orden` gives the order of the
                // lines in the memo.
                abro_sql(textos, {QStringLiteral("select valor from ") + tabla_textos,
                                  QStringLiteral("where upper(empresa) = ") + textos.StrQuoted(pg.empresa.trimmed().toUpper()),
                                  QStringLiteral("and upper(tipo) = ") + textos.StrQuoted(cl.tipo.trimmed().toUpper()),
                                  QStringLiteral("and nro_campo = ") + n(cl.numero), QStringLiteral("and pais = ") + n(pg.pais),
                                  QStringLiteral("and valor <> ") + textos.StrQuoted(QString()), QStringLiteral("order by orden")});
                // The lines are kept as stored, without trimming, since blanks at the start of a
                // fixed text shift where it prints.
                for (; !textos.Eof(); textos.Next())
                    lineas << textos.Fields(0).AsString();
                textos.Close();
            }
            campo_importado(o, cl.campo, conjunto, lineas);
        }
        Salvo(true);
    }
    tx.commit();
}

}  // namespace dravolt
