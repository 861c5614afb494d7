#include "parties/te_camiones.h"

#include "base/fechas.h"
#include "base/funciones.h"
#include "parties/te_chofer.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"

namespace dravolt {

double arrastre_en_toneladas(double arrastre)
{
    return arrastre_en_kilos(arrastre) ? arrastre / 1000 : arrastre;
}

QString arrastre_en_toneladas_sql(const QString& columna)
{
    return QStringLiteral("CASE WHEN %1 > %2 THEN %1 / 1000.0 ELSE %1 END").arg(columna).arg(kArrastreKilosDesde);
}

std::unique_ptr<camiones> gl_camiones;

camiones::camiones(DBConn& db) : maestro(db)
{
    aseguro_tablas(
        {QStringLiteral("create table TR600005 (\n"
                        "codigo integer,\n"
                        "matricula varchar(10),\n"
                        "propietario integer,\n"
                        "marca varchar(50),\n"
                        "modelo varchar(50),\n"
                        "ano integer,\n"
                        "chassis varchar(50),\n"
                        "acoplado integer,\n"
                        "chofer integer,\n"
                        "arrastre ")
             + cons.DoubleDef() + QStringLiteral(",\ncap_carga ") + cons.DoubleDef()
             + QStringLiteral(",\nvol_carga ") + cons.DoubleDef() + QStringLiteral(")"),
         QStringLiteral("create unique index TR600005PX on TR600005 (codigo)"),
         QStringLiteral("create index TR600005X01 on TR600005 (matricula)")});
}

void camiones::inicializo()
{
    codigo = 0;
    matricula.clear();
    propietario = 0;
    marca.clear();
    modelo.clear();
    ano = 0;
    acoplado = 0;
    chofer = 0;
    chassis.clear();
    arrastre = 0;
    cap_carga = 0;
    vol_carga = 0;
    nroSeguro.clear();
    vencimientoSeguro = fecha_cero();
}

bool camiones::cargo(int cod)
{
    if (!abro_fila(QStringLiteral("TR600005"), cod))
        return false;
    auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
    auto n = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
    auto f = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsFloat(); };
    codigo = cod;
    matricula = t("matricula");
    marca = t("marca");
    modelo = t("modelo");
    propietario = n("propietario");
    ano = n("ano");
    acoplado = n("acoplado");
    chofer = n("chofer");
    chassis = t("chassis").trimmed();
    arrastre = f("arrastre");
    cap_carga = f("cap_carga");
    vol_carga = f("vol_carga");
    nroSeguro = t("nro_seguro");
    vencimientoSeguro = TVtxQuery::strYYYYMMDDtodate(t("vencimiento_seguro"));
    cons.Close();
    return true;
}

void camiones::salvo()
{
    guardo(codigo, QStringLiteral("TR600005"), [this] {
        return Columnas{
            {QStringLiteral("matricula"), valor_texto(matricula, kMatricula, "matricula")},
            {QStringLiteral("propietario"), QVariant(propietario)},
            {QStringLiteral("marca"), valor_texto(marca, kMarca, "marca")},
            {QStringLiteral("modelo"), valor_texto(modelo, kModelo, "modelo")},
            {QStringLiteral("chassis"), valor_texto(chassis, kChassis, "chassis")},
            {QStringLiteral("acoplado"), QVariant(acoplado)},
            {QStringLiteral("chofer"), QVariant(chofer)},
            {QStringLiteral("arrastre"), QVariant(arrastre)},
            {QStringLiteral("cap_carga"), QVariant(cap_carga)},
            {QStringLiteral("vol_carga"), QVariant(vol_carga)},
            {QStringLiteral("ano"), QVariant(ano)},
            {QStringLiteral("nro_seguro"), valor_texto(nroSeguro, kNroSeguro, "nro_seguro")},
            {QStringLiteral("vencimiento_seguro"), valor_fecha(vencimientoSeguro)},
        };
    });
}

void camiones::cargo_combo(ListaItems& combo)
{
    combo.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo, matricula from TR600005"));
    cons.AbroPreparada({});   // parsed once per connection: editors fill the list at every opening
    combo.comienzo_cambios();
    for (; !cons.Eof(); cons.Next())
        agrego_item_combo(combo, cons.Fields(1).AsString(), cons.Fields(0).AsInteger());
    combo.termino_cambios();
    cons.Close();
}

int camiones::doy_codigo(const QString& mat)
{
    return primer_entero({QStringLiteral("select codigo from TR600005 where matricula=") + comillas(mat)});
}

QString camiones::doy_matricula(int cod)
{
    return primer_texto({QStringLiteral("select matricula from TR600005 where codigo=") + numero(cod)});
}

bool camiones::matricula_existe(const QString& mat, int cod)
{
    return hay_filas({QStringLiteral("select * from TR600005 where matricula=") + comillas(mat),
                      QStringLiteral("and codigo<>") + numero(cod)});
}

void camiones::eliminar(int cod)
{
    ejecuto(QStringLiteral("delete from TR600005 where codigo=") + numero(cod));
}

void camiones::elimino_chofer(int cod)
{
    ejecuto(QStringLiteral("update TR600005 set chofer=0 where chofer=") + numero(cod));
}

void camiones::elimino_semi(int cod)
{
    ejecuto(QStringLiteral("update TR600005 set acoplado=0 where acoplado=") + numero(cod));
}

QStringList camiones::matriculas_con_semi(int cod)
{
    return matriculas({QStringLiteral("select matricula from TR600005 where acoplado=") + numero(cod),
                       QStringLiteral("order by matricula")});
}

QStringList camiones::matriculas_con_chofer(int cod)
{
    return matriculas({QStringLiteral("select matricula from TR600005 where chofer=") + numero(cod),
                       QStringLiteral("order by matricula")});
}

QStringList camiones::matriculas(const QStringList& lineas)
{
    QStringList r;
    if (!abro_fila(lineas))
        return r;
    for (; !cons.Eof(); cons.Next())
        r << cons.Fields(0).AsString();
    cons.Close();
    return r;
}

void camiones::eliminar_propietario(int cod_prop)
{
    ejecuto(QStringLiteral("update TR600005 set propietario=0 where propietario=") + numero(cod_prop));
}

void camiones::lleno_lista(ListaItems& lista, propietarios& duenios, semis& semirremolques, dravolt::chofer& choferes,
                           bool marcado, bool con_vencimiento)
{
    CacheNombres propietario_de([&duenios](int c) { return duenios.doy_nombre(c); });
    CacheNombres semi_de([&semirremolques](int c) { return semirremolques.doy_matricula(c); });
    CacheNombres chofer_de([&choferes](int c) { return choferes.doy_nombre(c); });
    cons.LeoCompleto = true;
    cons.Open();
    cons.LeoCompleto = false;
    lista.comienzo_cambios();
    for (; !cons.Eof(); cons.Next()) {
        auto t = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsString(); };
        auto n = [&](const char* c) { return cons.FieldByName(QLatin1String(c)).AsInteger(); };
        auto f = [&](const char* c) { return doy_numero_3_decimales(cons.FieldByName(QLatin1String(c)).AsFloat()); };
        QStringList columnas{t("matricula"), propietario_de(n("propietario")), t("marca"), t("modelo"),
                             QString::number(n("ano")), t("chassis").trimmed(), semi_de(n("acoplado")),
                             chofer_de(n("chofer")), f("arrastre"), f("cap_carga"), f("vol_carga"), t("nro_seguro")};
        if (con_vencimiento)
            columnas << formateo_fecha(t("vencimiento_seguro"), QStringLiteral("dd/mm/yyyy"));  // no date: empty
        lista.agrego_fila(columnas, n("codigo"), marcado);
    }
    lista.termino_cambios();
    cons.Close();
}

void camiones::listaCamionesPorPropietario(ListaItems& lista, propietarios& duenios, semis& semirremolques,
                                           dravolt::chofer& choferes, const QString& propietario_buscado,
                                           const QString& matricula_buscada)
{
    lista.limpio();
    const int cod_prop = propietario_buscado.isEmpty() ? 0 : duenios.doy_codigo(propietario_buscado);
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600005"));
    cons.SQL.Add(QStringLiteral("where 1 = 1"));
    if (!propietario_buscado.isEmpty())
        cons.SQL.Add(QStringLiteral("and propietario =") + numero(cod_prop));
    if (!matricula_buscada.isEmpty())
        cons.SQL.Add(QStringLiteral("and matricula=") + comillas(matricula_buscada));
    cons.SQL.Add(QStringLiteral("order by matricula"));
    lleno_lista(lista, duenios, semirremolques, choferes, false, true);
}

void camiones::listaParaExportar(ListaItems& lista, propietarios& duenios, semis& semirremolques,
                                 dravolt::chofer& choferes)
{
    lista.limpio();
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select * from TR600005"));
    cons.SQL.Add(QStringLiteral("order by matricula"));
    lleno_lista(lista, duenios, semirremolques, choferes, true, false);
}

}  // namespace dravolt
