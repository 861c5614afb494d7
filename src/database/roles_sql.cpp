#include "database/roles_sql.h"

#include "database/autorizador_sqlite.h"
#include "database/transaccion.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace dravolt {

namespace {

QString citado(const QString& nombre)
{
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString literal(const QString& s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The functions that change a session beyond the statement that calls them (settings, the random
// seed, notifications, advisory locks, large objects, an exported snapshot) or write to the
// server's log of changes whatever becomes of the transaction (logical messages, a transaction
// number taken, index upkeep).
const char* const funciones_de_sesion =
    "p.proname in ('set_config', 'pg_notify', 'setseed', 'pg_export_snapshot', 'pg_stat_clear_snapshot', "
    "'pg_stat_force_next_flush', "
    "'pg_logical_emit_message', 'txid_current', 'pg_current_xact_id', 'gin_clean_pending_list') "
    "or p.proname like 'pg\\_%advisory\\_%' or p.proname like 'lo\\_%' or p.proname like 'brin\\_%summarize%'";

struct Tabla {
    QString nombre;
    QStringList columnas;         // all, in order
    QList<bool> con_derecho;      // whether the role may SELECT each column
    bool select = false, insert = false, update = false, del = false;   // table-level rights
};

void leo(DBConn& g, QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw g.error(q, sql);
}

// The role of that use for the session's program role. It exists and the session may take it
// (else the administrator step never ran), and the step ran on this database as this program
// knows it: the role is what it makes and may call none of the functions above (else it ran
// with an earlier version).
QString rol_preparado(DBConn& g, QSqlQuery& q, RolRestringido uso)
{
    leo(g, q, QStringLiteral("select session_user"));
    const QString programa = q.next() ? q.value(0).toString() : QString();
    const QString rol = nombre_rol_restringido(programa, uso);
    leo(g, q,
        QStringLiteral("select pg_has_role(session_user, r.oid, 'MEMBER'), not r.rolsuper and not r.rolcanlogin "
                       "and not exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                       "where n.nspname = 'pg_catalog' and (%2) and has_function_privilege(r.oid, p.oid, 'EXECUTE')) "
                       "from pg_roles r where r.rolname = %1")
            .arg(literal(rol), QString::fromLatin1(funciones_de_sesion)));
    if (!q.next() || !q.value(0).toBool())
        throw ErrorBase(mensaje_faltan_roles(programa));
    if (!q.value(1).toBool())
        throw ErrorBase(mensaje_roles_anteriores(programa));
    return rol;
}

// The role's rights as they are now.
struct Derechos {
    QHash<QString, Tabla> tablas;     // per table the search path reaches, of those asked for
    QStringList orden;                // the tables by name
    QSet<QString> esquemas;           // the schemas of those tables the role may not use
};

Derechos leo_derechos(DBConn& g, QSqlQuery& q, const QString& rol, const QStringList& tablas)
{
    QSet<QString> buscadas;
    for (const QString& t : tablas)
        buscadas.insert(t.toLower());
    Derechos r;
    leo(g, q,
        QStringLiteral("select c.relname, n.nspname, a.attname, has_column_privilege(%1, c.oid, a.attnum, 'SELECT'), "
                       "has_table_privilege(%1, c.oid, 'SELECT'), has_table_privilege(%1, c.oid, 'INSERT'), "
                       "has_table_privilege(%1, c.oid, 'UPDATE'), has_table_privilege(%1, c.oid, 'DELETE'), "
                       "has_schema_privilege(%1, n.oid, 'USAGE') "
                       "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                       "join pg_attribute a on a.attrelid = c.oid "
                       "where c.relkind in ('r','p') and pg_table_is_visible(c.oid) and a.attnum > 0 and not a.attisdropped "
                       "order by c.relname, a.attnum")
            .arg(literal(rol)));
    while (q.next()) {
        const QString t = q.value(0).toString();
        if (!buscadas.contains(t.toLower()))
            continue;
        if (!r.tablas.contains(t))
            r.orden << t;
        Tabla& x = r.tablas[t];
        x.nombre = t;
        x.columnas << q.value(2).toString();
        x.con_derecho << q.value(3).toBool();
        x.select = q.value(4).toBool();
        x.insert = q.value(5).toBool();
        x.update = q.value(6).toBool();
        x.del = q.value(7).toBool();
        if (!q.value(8).toBool())
            r.esquemas.insert(q.value(1).toString());
    }
    return r;
}

// What differs is put right: the print-query role reads every column of a table without key
// columns and only the other columns of one with them; the update role reads and writes.
QStringList arreglos_de_derechos(const Derechos& actuales, const QString& rol, bool consulta)
{
    QStringList arreglos;
    for (const QString& e : std::as_const(actuales.esquemas))
        arreglos << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(citado(e), citado(rol));
    for (const QString& t : std::as_const(actuales.orden)) {
        const Tabla& x = *actuales.tablas.constFind(t);
        QStringList libres;
        bool bien = true;
        for (qsizetype i = 0; i < x.columnas.size(); ++i) {
            const bool secreta = consulta && es_columna_secreta(x.columnas[i]);
            if (!secreta)
                libres << citado(x.columnas[i]);
            if (x.con_derecho[i] == secreta)
                bien = false;
        }
        const bool con_secretas = libres.size() < x.columnas.size();
        if (consulta)
            bien = bien && x.select == !con_secretas && !x.insert && !x.update && !x.del;
        else
            bien = x.select && x.insert && x.update && x.del;
        if (bien)
            continue;
        arreglos << QStringLiteral("REVOKE ALL ON %1 FROM %2").arg(citado(t), citado(rol));
        if (!consulta)
            arreglos << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2").arg(citado(t), citado(rol));
        else if (!con_secretas)
            arreglos << QStringLiteral("GRANT SELECT ON %1 TO %2").arg(citado(t), citado(rol));
        else if (!libres.isEmpty())
            arreglos << QStringLiteral("GRANT SELECT (%1) ON %2 TO %3").arg(libres.join(QStringLiteral(", ")), citado(t), citado(rol));
    }
    return arreglos;
}


}  // namespace

QString nombre_rol_restringido(const QString& rol_programa, RolRestringido uso)
{
    return rol_programa + (uso == RolRestringido::Consulta ? QStringLiteral("_consulta") : QStringLiteral("_actualiza"));
}

QString mensaje_faltan_roles(const QString& rol_programa)
{
    return QStringLiteral("El servidor PostgreSQL no tiene los roles %1 y %2 con los que corren las consultas de "
                          "impresión y las actualizaciones en línea. El administrador del servidor los agrega una vez "
                          "con: scripts/setup --postgres SERVIDOR[:PUERTO] --roles")
        .arg(nombre_rol_restringido(rol_programa, RolRestringido::Consulta),
             nombre_rol_restringido(rol_programa, RolRestringido::Actualizacion));
}

QString mensaje_roles_anteriores(const QString& rol_programa)
{
    return QStringLiteral("Los roles %1 y %2 del servidor PostgreSQL, con los que corren las consultas de impresión y las "
                          "actualizaciones en línea, se prepararon con una versión anterior del programa: el paso --roles "
                          "es anterior a esta versión y debe hacerse de nuevo. El administrador del servidor lo hace una vez "
                          "con: scripts/setup --postgres SERVIDOR[:PUERTO] --roles")
        .arg(nombre_rol_restringido(rol_programa, RolRestringido::Consulta),
             nombre_rol_restringido(rol_programa, RolRestringido::Actualizacion));
}

QStringList sentencias_roles_servidor(const QString& rol_programa)
{
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,52}$"));
    if (!identificador.match(rol_programa).hasMatch())
        throw ErrorBase(QStringLiteral("Nombre de rol no valido: '%1' (solo letras, digitos y _, hasta 53)").arg(rol_programa));
    QStringList r;
    const QString programa = citado(rol_programa);
    for (RolRestringido uso : {RolRestringido::Consulta, RolRestringido::Actualizacion}) {
        const QString rol = nombre_rol_restringido(rol_programa, uso);
        // Two administrators (or test processes) at once: the second finds the role made.
        r << QStringLiteral("DO $$ BEGIN\n"
                            "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN\n"
                            "    CREATE ROLE %2 NOLOGIN;\n"
                            "  END IF;\n"
                            "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;\n"
                            "END $$")
                 .arg(literal(rol), citado(rol));
        r << QStringLiteral("ALTER ROLE %1 NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS")
                 .arg(citado(rol));
        r << QStringLiteral("GRANT %1 TO %2").arg(citado(rol), programa);
    }
    // In this database: what PUBLIC may call of those functions passes to the program role only.
    r << QStringLiteral("DO $$ DECLARE f regprocedure; BEGIN\n"
                        "  FOR f IN SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace\n"
                        "           WHERE n.nspname = 'pg_catalog' AND (%1)\n"
                        "             AND (p.proacl IS NULL OR EXISTS (SELECT 1 FROM aclexplode(p.proacl) a\n"
                        "                  WHERE a.grantee = 0 AND a.privilege_type = 'EXECUTE')) LOOP\n"
                        "    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO %I', f, %2);\n"
                        "    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);\n"
                        "  END LOOP;\n"
                        "END $$")
             .arg(QString::fromLatin1(funciones_de_sesion), literal(rol_programa));
    return r;
}

QString preparo_rol_restringido(DBConn& g, RolRestringido uso, const QStringList& tablas)
{
    QSqlQuery q(g.base());
    q.setForwardOnly(true);
    const QString rol = rol_preparado(g, q, uso);
    const Derechos actuales = leo_derechos(g, q, rol, tablas);
    const QStringList arreglos = arreglos_de_derechos(actuales, rol, uso == RolRestringido::Consulta);
    if (arreglos.isEmpty())
        return rol;
    // Two workstations putting the same rights right at once: the second one waits for the first.
    Transaccion tx(g);
    bloqueo_derechos_rol(g, rol);
    for (const QString& s : std::as_const(arreglos))
        g.ejecuto(s);
    tx.commit();
    return rol;
}

void bloqueo_derechos_rol(DBConn& g, const QString& rol)
{
    bloqueo_nombrado(g, QStringLiteral("derechos.") + rol);
}

QString sentencia_rol(const QString& rol)
{
    return QStringLiteral("SET LOCAL ROLE ") + citado(rol);
}

void tomo_rol(DBConn& g, const QString& rol)
{
    g.ejecuto(sentencia_rol(rol));
}

}  // namespace dravolt
