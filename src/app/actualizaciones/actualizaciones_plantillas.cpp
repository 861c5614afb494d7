// Upgrade steps of the print templates: the previous version's page layouts turned into
// templates (step 25), the tables of background and object pictures, the copy legends, and the
// later columns of the template tables and of the reference print-field catalogue.

#include "base/bitacora.h"
#include "database/actualizaciones_sql.h"
#include "database/transaccion.h"
#include "printing/disenos_legado.h"
#include "printing/te_impresion.h"
#include "app/actualizaciones/actualizaciones.h"
#include "app/actualizaciones/actualizaciones_reglas.h"
#include "app/tablas.h"

#include <algorithm>

namespace dravolt {

using namespace pasos;

namespace {

// The built-in code of a default layout's kind; 0 for a kind without one (left as saved).
int codigo_predeterminado(const QString& tipo)
{
    // Spaces and case are dropped before the comparison, so " mic " and "MIC" both give -1. The
    // caller takes 0 as a sign to leave the template under the code it was saved with.
    const QString k = tipo.trimmed().toUpper();
    if (k == QLatin1String("MIC"))
        return -1;
    if (k == QLatin1String("CRT"))
        return -2;
    if (k == QLatin1String("MICCRT"))
        return -3;
    return 0;
}

// One legacy field as a text object of a template: its print field and its text line.
void armo_campo_legado(CampoPlantilla& c, const QString& campo, int numero, const QString& tipo, const QString& conjunto)
{
    // This flag changes two things below: the suffix of the print field for numbers from 39 on,
    // and what the letters A and B turn into.
    const bool miccrt = tipo.trimmed().toUpper() == QLatin1String("MICCRT");
    const QString C = campo.trimmed();
    QString linea, dato;
    bool entero = false;
    // toInt succeeds only when the whole text is a number, so "15" takes the number branch and
    // "15A" the letter branch. Building the name from N instead of C also drops leading zeros:
    // "08" becomes CAMPO8-0.
    const int N = C.toInt(&entero);
    if (C == QLatin1String("Pie")) {
        linea = QLatin1Char('[') + conjunto + QStringLiteral(". Pie ]");
        dato = QStringLiteral("Pie");
    } else if (entero) {
        linea = QLatin1Char('[') + conjunto + QStringLiteral(". CAMPO") + QString::number(N) + QStringLiteral("-0 ]");
        // The test is on the separate column numero, not on N. In a MICCRT layout a field "40"
        // with numero 40 prints the line "CAMPO40-0" but is bound to the print field CAMPO40-0B;
        // in the other kinds both end in -0.
        dato = QStringLiteral("CAMPO") + QString::number(N) + (miccrt && numero >= 39 ? QStringLiteral("-0B") : QStringLiteral("-0"));
    } else {
        // The last character is split off as the suffix and the rest stays as the field number:
        // "15A" gives L = "A" and R = "15".
        QString L = C.right(1);
        const QString R = C.left(C.size() - L.size());
        // The same letter maps differently by kind. "15A" becomes CAMPO15-1 and "15B" CAMPO15-0 in
        // a MIC or CRT layout, but CAMPO15-0 and CAMPO15-0B in a MICCRT one. Another letter is
        // kept, so "3C" becomes CAMPO3-C.
        if (!miccrt) {
            if (L == QLatin1String("A"))
                L = QStringLiteral("1");
            else if (L == QLatin1String("B"))
                L = QStringLiteral("0");
        } else {
            if (L == QLatin1String("A"))
                L = QStringLiteral("0");
            else if (L == QLatin1String("B"))
                L = QStringLiteral("0B");
        }
        linea = QLatin1Char('[') + conjunto + QStringLiteral(". CAMPO") + R + QLatin1Char('-') + L + QStringLiteral(" ]");
        dato = QStringLiteral("CAMPO") + R + QLatin1Char('-') + L;
    }
    // The whole list is replaced, so the object ends with exactly one text line whatever it held
    // before.
    c.Texto = QStringList{linea};
    c.DataField = dato;
}

// Gives a saved default template the built-in code of its kind, in its header, objects, text
// lines and assignments at once, and only while nothing else carries that code.
void renumero_predeterminada(TVtxQuery& q, int desde, int hacia)
{
    DBConn& db = q.Database();
    const QString h = QString::number(hacia);
    // The counts of the four tables are added up, so a single leftover row under the code, even
    // one without a header, is enough to refuse it. Otherwise the objects or lines of another
    // template would mix with those of this one.
    const int ocupado = primer_entero(q, {QStringLiteral("select count(*) from IMPTE001 where codigo = ") + h})
                        + primer_entero(q, {QStringLiteral("select count(*) from IMPTE002 where idplantilla = ") + h})
                        + primer_entero(q, {QStringLiteral("select count(*) from IMPTE003 where idplantilla = ") + h})
                        + primer_entero(q, {QStringLiteral("select count(*) from IMPTE006 where codigoplantilla = ") + h});
    if (ocupado > 0) {
        // Being refused is a normal outcome. With two default MIC layouts for different countries,
        // the first one read takes -1 and the second finds it in use and keeps its own code.
        qCInfo(lcInicio).noquote() << "La plantilla" << desde << "conserva su código: el código" << hacia << "está en uso";
        return;
    }
    const QString d = QString::number(desde);
    // The objects, text lines and assignments refer to their template by this code, so the four
    // updates belong to one attempt. A header moved to the new code alone would be cut off from
    // its objects.
    const bool ok = intento(db, [&] {
        for (const QString& s : {QStringLiteral("update impte001 set codigo = ") + h + QStringLiteral(" where codigo = ") + d,
                                 QStringLiteral("update impte002 set idplantilla = ") + h + QStringLiteral(" where idplantilla = ") + d,
                                 QStringLiteral("update impte003 set idplantilla = ") + h + QStringLiteral(" where idplantilla = ") + d,
                                 QStringLiteral("update impte006 set codigoplantilla = ") + h
                                     + QStringLiteral(" where codigoplantilla = ") + d})
            db.ejecuto(s);
    });
    // A failed renumbering is logged and not raised, so the conversion goes on with the next
    // layout.
    if (!ok)
        qCInfo(lcInicio).noquote() << "La plantilla" << desde << "no pudo tomar el código" << hacia;
}

// Turns each saved page layout into one template. Pages and fields are read whole first; then each
// page fills the shared template object, gets the fields that belong to it, is saved, and, if it
// is a default layout, is moved to the built-in code of its kind.
void convierto_disenos(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    DBConn& db = c.Database();
    const QString tabla_paginas = tabla_legado(db, QStringLiteral("TR000024"));
    const QString tabla_campos = tabla_legado(db, QStringLiteral("TR000021"));
    // Having nothing to convert is not an error. This return and the one for an empty page list
    // come before the check of the template object, so a database without old layouts passes even
    // when that object is missing.
    if (tabla_paginas.isEmpty())
        return;
    const std::vector<PaginaLegado> paginas = leo_paginas_legado(db, tabla_paginas);
    if (paginas.empty())
        return;
    // From here on there are layouts waiting, so a missing template object raises; a quiet return
    // would leave them unconverted with no sign of it.
    if (!gl_plantilla_impresion)
        throw ErrorBase(QStringLiteral("No se pueden convertir los diseños de impresión: falta el objeto de plantillas"));
    // A missing field table does not stop the conversion: the templates are then made with their
    // page measures and no objects.
    const std::vector<CampoLegado> campos =
        tabla_campos.isEmpty() ? std::vector<CampoLegado>{} : leo_campos_legado(db, tabla_campos);
    const EmpresasPorNombre empresas(db);
    PlantillaImpresion& p = *gl_plantilla_impresion;

    for (const PaginaLegado& pg : paginas) {
        // The name, such as "Predeterminado-MIC-1", is the one mark by which a later run
        // recognises a converted layout. Changing how it is put together would make that run
        // convert the same layouts a second time.
        const QString nombre = pg.empresa + QLatin1Char('-') + pg.tipo + QLatin1Char('-') + QString::number(pg.pais);
        // Run again on demand, a layout already converted keeps its template.
        if (primer_entero(c, {QStringLiteral("select count(*) from IMPTE001 where nombre = ") + c.StrQuoted(nombre)}) > 0)
            continue;
        const QString K = pg.tipo.trimmed().toUpper();
        const QString D = conjunto_de_datos_legado(pg.tipo);

        // One shared object serves all the layouts, so it has to be started afresh before anything
        // is assigned; otherwise the objects of the previous page could be saved with this one.
        p.inicializo();
        p.Nombre = nombre;
        p.Pais = pg.pais;
        p.Tipo = pg.tipo;
        p.Empresa = empresas.codigo(pg.empresa);
        p.TamanoPapel = 256;
        p.Ancho = pg.ancho;
        p.Alto = pg.alto + 4.5;
        // The left and top margins are shortened by 5 but not below zero: 12 becomes 7 and 3
        // becomes 0. The right and bottom margins are taken as they are.
        p.MargenIZQ = std::max(0.0, pg.mizquierdo - 5);
        p.MargenDER = pg.mderecho;
        p.MargenARR = std::max(0.0, pg.msuperior - 5);
        p.MargenABA = pg.minferior;
        // These corrections work on the margins already shortened above, so the order counts. A
        // left margin of 15 ends as 3 for MICCRT (15, 10, 3) and as 12 for CRT (15, 10, 12). A CRT
        // margin of 3 ends as 2, because it is first held at 0.
        if (K == QLatin1String("MICCRT")) {
            p.MargenIZQ = std::max(0.0, p.MargenIZQ - 7);
            p.MargenARR = std::max(0.0, p.MargenARR - 8);
        } else if (K == QLatin1String("CRT")) {
            p.MargenIZQ += 2;
            p.MargenARR = std::max(0.0, p.MargenARR - 5);
        }
        // The field list holds the fields of all layouts together, so it is walked in full for
        // each page and es_campo_de_pagina picks the ones that belong to it.
        for (const CampoLegado& cl : campos) {
            if (!es_campo_de_pagina(cl, pg))
                continue;
            CampoPlantilla& o = p.Campos.add();
            // The general properties go first and armo_campo_legado second, because the latter
            // sets the final text line and print field of the object.
            memo_legado(o, cl, D);
            armo_campo_legado(o, cl.campo, cl.numero, pg.tipo, D);
        }
        // The template has to be saved before the renumbering, which works on stored rows and
        // needs the code that doyID gives.
        p.Salvo(false);
        // Layouts of a named company keep the code they were saved with; the built-in codes are
        // for the default set.
        if (es_predeterminado(pg.empresa)) {
            const int q = codigo_predeterminado(pg.tipo);
            if (q != 0)
                renumero_predeterminada(c, p.doyID(), q);
        }
    }
}

}  // namespace

// Makes sure both tables of the old layouts exist, runs step 23, converts the layouts, and then
// adds the rule of field 3B. On a database that never had the old tables they are created empty,
// and the conversion returns at its check for pages.
void actualizacion_25(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    DBConn& db = c.Database();
    // The type name of a floating-point column is asked of the query, so the statements below do
    // not fix one themselves.
    const QString D = c.DoubleDef();
    if (tabla_legado(db, QStringLiteral("TR000024")).isEmpty())
        ejecuto_tolerante(c, {QStringLiteral("create table TR000024("), QStringLiteral("empresa  varchar(25) not null"),
                              QStringLiteral(", pais integer not null"), QStringLiteral(", tipo varchar(10) not null"),
                              QStringLiteral(", tamano varchar(25)"), QStringLiteral(", ancho ") + D,
                              QStringLiteral(", alto ") + D, QStringLiteral(", mizquierdo ") + D,
                              QStringLiteral(", mderecho ") + D, QStringLiteral(", msuperior ") + D,
                              QStringLiteral(", minferior ") + D, QStringLiteral(", orientacion  integer"),
                              QStringLiteral(", def varchar(1)"), QStringLiteral(")")});
    if (tabla_legado(db, QStringLiteral("TR000021")).isEmpty())
        ejecuto_tolerante(c, {QStringLiteral("create table TR000021("), QStringLiteral("empresa  varchar(25)"),
                              QStringLiteral(",tipo  varchar(10)"), QStringLiteral(",campo varchar(5)"),
                              QStringLiteral(",pais  integer"), QStringLiteral(",x ") + D, QStringLiteral(",y ") + D,
                              QStringLiteral(",ancho ") + D, QStringLiteral(",alto ") + D,
                              QStringLiteral(",fuente  varchar(20)"), QStringLiteral(",tamano  integer"),
                              QStringLiteral(",color varchar(20)"), QStringLiteral(",alineacion varchar(15)"),
                              QStringLiteral(",estilo varchar(4)"), QStringLiteral(",sacardato varchar(1)"),
                              QStringLiteral(",numero  integer"), QStringLiteral(",descripcion varchar(100)"),
                              QStringLiteral(",searma  integer"), QStringLiteral(",habilitado  integer"),
                              QStringLiteral(",def varchar(1)"), QStringLiteral(",wordwrap  integer"), QStringLiteral(")")});
    actualizacion_23(t);
    convierto_disenos(t);

    // The transit mark of manifest field 3B, after every piece of field 3.
    if (!existe_columnas(db, QStringLiteral("TR600017"),
                         {QStringLiteral("empresa"), QStringLiteral("pais"), QStringLiteral("tipo"), QStringLiteral("nro_campo"),
                          QStringLiteral("orden"), QStringLiteral("baja_linea"), QStringLiteral("valor"), QStringLiteral("def")})) {
        creo_y_cargo_reglas(t);
        return;
    }
    // The rows are taken whole before the first insert, so the loop does not write to a table it
    // is still reading.
    const std::vector<FilaLeida> filas =
        leo_filas(c, {QStringLiteral("select empresa, pais, orden, baja_linea, valor, def"), QStringLiteral("from TR600017"),
                      QStringLiteral("where nro_campo = ") + c.StrQuoted(QStringLiteral("3")) + QStringLiteral(" and tipo = 1")});
    TVtxQuery& c1 = cons_act1(t);
    for (const FilaLeida& r : filas) {
        FilaRegla f(c1);
        // Company, country, value and default mark come from the piece of field 3, while the rest
        // is fixed. Columns not named here, baja_linea among them, stay NULL.
        f.n("empresa", r.empresa).n("pais", r.pais).n("tipo", 1).s("nro_campo", QStringLiteral("3B")).n("orden", 1)
            .s("campo", QStringLiteral("VALOR FIJO")).s("valor", r.valor).s("def", r.def)
            .s("tipo_formato", QStringLiteral("FALSE")).s("formato", QStringLiteral("transito"));
        // This insert raises on failure, so a rule that cannot be written stops the step.
        f.inserto();
    }
}

void actualizacion_50(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    agrego_columna(c, QStringLiteral("IMPTE001"), QStringLiteral("Imagen"), QStringLiteral("integer"));
    creo_tabla(c, QStringLiteral("IMPTE009"),
               {QStringLiteral("create table IMPTE009 (IDPlantilla integer not null, orden integer not null, Linea varchar(200))")});
    // The pair of template and orden is unique, so two rows cannot claim the same position within
    // one template.
    creo_indice(c, QStringLiteral("create unique index IMPTE009_PX on IMPTE009 (IDPlantilla, orden)"),
                QStringLiteral("IMPTE009_PX"), QStringLiteral("IMPTE009"), {QStringLiteral("IDPlantilla"), QStringLiteral("orden")},
                true);
}

namespace {

// The legend printed on each copy of a waybill and of a manifest, character for character.
struct Leyenda {
    // At most three characters, the width of leytip.
    const char* tipo;
    int numero;
    // UTF-8 text of at most 85 characters, the width of leydes.
    const char* texto;
};

// A correction made here reaches only databases that still lack the legend: step 51 does not
// update rows that exist.
const Leyenda kLeyendas[] = {
    {"CRT", 1, "Primer original para el remitente. Unico válido para retirar las mercancías"},
    {"CRT", 2, "Segundo original para acompañar las mercancías. No válido para Aduana"},
    {"CRT", 3, "Tercer Original para el porteador"},
    {"MIC", 1, "1a Vía - Alfådenga de Partida / Original - Aduana de Partida"},
    {"MIC", 2, "2a Vía - Alfådenga de Saída / Duplicado - Aduana de Salida"},
    {"MIC", 3, "3a Via Alfadenga /Triplicado"},
    {"MIC", 4, "4a Vía - Alfådenga de Destino / Cuatriplicado - Aduana de Destino"},
    {"MIC", 5, "5a Vía - Transportador / Quintuplicado - Porteador"},
};

}  // namespace

void actualizacion_51(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    DBConn& db = c.Database();
    // The name found in the database is kept and used in the statements below, since it may be
    // written differently from the one asked for.
    QString tabla = tabla_legado(db, QStringLiteral("Tr000036"));
    if (tabla.isEmpty()) {
        ejecuto_tolerante(c, {QStringLiteral("create table Tr000036 (leytip varchar(3), leynro integer, leydes varchar(85))")});
        tabla = QStringLiteral("Tr000036");
    }
    // Every legend of a copy that has none is written, also into a table that exists already.
    for (const Leyenda& l : kLeyendas) {
        const QString tipo = QString::fromUtf8(l.tipo);
        // A legend is known by its kind and copy number, not by its text, so wording changed by a
        // user survives another run.
        const bool hay = primer_entero(c, {QStringLiteral("select count(*) from ") + tabla,
                                          QStringLiteral("where leytip = ") + c.StrQuoted(tipo)
                                              + QStringLiteral(" and leynro = ") + QString::number(l.numero)}) > 0;
        if (hay)
            continue;
        ejecuto(c, {QStringLiteral("insert into ") + tabla + QStringLiteral(" (leytip, leynro, leydes) values ("),
                    texto(c, tipo, 3, tabla, QStringLiteral("leytip")) + QStringLiteral(", ") + QString::number(l.numero)
                        + QStringLiteral(", ") + texto(c, QString::fromUtf8(l.texto), 85, tabla, QStringLiteral("leydes"))
                        + QLatin1Char(')')});
    }
}

// Follows the pattern of IMPTE009 with campo added to the key, so each object of a template
// numbers its own lines.
void actualizacion_52(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    creo_tabla(c, QStringLiteral("IMPTE010"),
               {QStringLiteral("create table IMPTE010 (IDPlantilla integer not null, campo integer not null, "
                               "orden integer not null, Linea varchar(200))")});
    creo_indice(c, QStringLiteral("create unique index IMPTE010_PX on IMPTE010 (IDPlantilla, campo, orden)"),
                QStringLiteral("IMPTE010_PX"), QStringLiteral("IMPTE010"),
                {QStringLiteral("IDPlantilla"), QStringLiteral("campo"), QStringLiteral("orden")}, true);
}

// Works on the reference database instead of the one in Tt. Without a connection to it the step
// ends normally, having done nothing.
void actualizacion_66(Tt&)
{
    if (!gl_cons_dna)
        return;
    TVtxQuery& d = *gl_cons_dna;
    // The column and its first values are written together on the reference database.
    Transaccion tx(d.Database());
    // The values are written only when the column was added in this run, so a second run leaves
    // later changes alone. That is also why both share a transaction: a column kept without its
    // values would be found next time and not filled.
    if (agrego_columna(d, QStringLiteral("IMPTE008"), QStringLiteral("tieneVariasLineas"), QStringLiteral("integer"))) {
        const QString tabla = QStringLiteral("IMPTE008");
        ejecuto_si_existen(d, tabla, {QStringLiteral("tieneVariasLineas")},
                           {QStringLiteral("update IMPTE008 set tieneVariasLineas = 0 where 1=1")});
        // Has to come after the update that sets every row to 0, which would otherwise wipe out
        // the 1 given to field 11 of document 2.
        ejecuto_si_existen(d, tabla, {QStringLiteral("tieneVariasLineas"), QStringLiteral("codigo_campo"), QStringLiteral("documento")},
                           {QStringLiteral("update IMPTE008 set tieneVariasLineas = 1"),
                            QStringLiteral("where codigo_campo = ") + d.StrQuoted(QStringLiteral("11"))
                                + QStringLiteral(" and documento = 2")});
    }
    tx.commit();
}

// Adds the column without writing any first value into the existing objects.
void actualizacion_68(Tt& t)
{
    agrego_columna(cons_act(t), QStringLiteral("IMPTE002"), QStringLiteral("FontSize"), QStringLiteral("integer"));
}

// Widens a column that exists; where it is missing, the step does not create it.
void actualizacion_77(Tt& t)
{
    TVtxQuery& c = cons_act(t);
    if (existe_columna(c.Database(), QStringLiteral("IMPTE006"), QStringLiteral("tipo")))
        amplio_columna(QStringLiteral("IMPTE006"), QStringLiteral("tipo"), 240, c);
}

}  // namespace dravolt
