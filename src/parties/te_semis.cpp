/*
 * Adds to the common fleet record the one field trailers have of their own, tipo, and leaves the
 * shared columns to flota. Loading, saving and listing each hand flota the part that concerns
 * tipo. Plates are compared as given, so callers normalise them first with normalizo_matricula.
 */
#include "parties/te_semis.h"

namespace dravolt {

std::unique_ptr<semis> gl_semis;

namespace {

bool es_digito_o_mayuscula(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

}  // namespace

QString normalizo_matricula(const QString& matricula)
{
    QString r;
    for (const QChar c : matricula.trimmed()) {
        if (es_digito_o_mayuscula(c))
            r += c;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            r += QChar(c.unicode() - 'a' + 'A');
    }
    return r;
}

bool semis::verifica_matricula(const QString& s)
{
    for (const QChar c : s)
        if (!es_digito_o_mayuscula(c))
            return false;
    return true;
}

semis::semis(DBConn& db) : flota(db, QStringLiteral("TR600011"), {QStringLiteral("tipo integer")}) {}

void semis::inicializo()
{
    inicializo_comunes();
    tipo = 0;
}

bool semis::cargo(int cod)
{
    inicializo();
    // The callback takes tipo from the row that leo has open; without it the field would stay at
    // the 0 set by inicializo.
    return leo(cod, [this] { tipo = fila_entero("tipo"); });
}

bool semis::cargo_semi(const QString& mat)
{
    int cod = 0;
    if (!primer_codigo({QStringLiteral("select codigo from TR600011 where matricula=") + comillas(mat)}, cod))
        return false;
    return cargo(cod);
}

void semis::salvo()
{
    salvo_con({{QStringLiteral("tipo"), QVariant(tipo)}});
}

int semis::doy_codigo(const QString& mat)
{
    if (mat.trimmed().isEmpty())
        return 0;
    return codigo_de(mat);
}

bool semis::existe(int cod, const QString& mat)
{
    return otro_con_matricula(cod, mat);
}

QString nombre_tipo_semi(int tipo)
{
    switch (tipo) {
    case 0: return QStringLiteral("SemiRemolque");
    case 1: return QStringLiteral("Acoplado");
    default: return QString();
    }
}

void semis::lleno_lista(ListaItems& lista, propietarios& duenios, bool marcado)
{
    // Supplies the type name as the extra column, read from the current row for each trailer
    // listed.
    flota::lleno_lista(lista, duenios, marcado, [this] { return QStringList{nombre_tipo_semi(fila_entero("tipo"))}; });
}

void semis::listaSemiPorPropietario(ListaItems& lista, propietarios& duenios, const QString& propietario_buscado,
                                    const QString& matricula_buscada)
{
    lista.limpio();
    // The search must come before lleno_lista, which lists the rows it selected.
    busco(duenios, propietario_buscado, matricula_buscada);
    lleno_lista(lista, duenios, false);
}

void semis::listaParaExportar(ListaItems& lista, propietarios& duenios)
{
    lista.limpio();
    todos();
    lleno_lista(lista, duenios, true);
}

}  // namespace dravolt
