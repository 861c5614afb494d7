// dravolt-ajustes: the workstation settings that scripts/setup writes and checks when the two
// databases live on a PostgreSQL server.
//
//   dravolt-ajustes clave-bd USUARIO [MIC] [DNA]
//                                         reads the password from the first line of standard input,
//                                         connects to both data sources with it and, only when both
//                                         answer, keeps user and password in the user settings
//   dravolt-ajustes verificador-scram     reads a password the same way and prints the SCRAM-SHA-256
//                                         verifier a PostgreSQL role is created with
//   dravolt-ajustes roles-sql ROL         prints the statements an administrator runs in each
//                                         database for the program role ROL: the roles the print
//                                         query and online updates run under (database/roles_sql.h)
//   dravolt-ajustes pruebo [MIC] [DNA]    connects to both data sources as the program does
//   dravolt-ajustes inicio [MIC] [DNA]    runs the program's start-up work (objects, upgrades)
//   dravolt-ajustes preparo               the embedded default, where missing: the data folder,
//                                         mic.db and dna.db from the shipped SQL and the user data
//                                         sources MIC and DNA (what the program's first start does)
//   dravolt-ajustes --version             the program's version, as `dravolt --version` says it
//
// Passwords never come from the command line and are never printed. A password is the whole
// line as typed, blanks at either end included; only the line end (LF or CR LF) is taken off.

#include "app/objetos.h"
#include "app/tablas.h"
#include "base/ajustes.h"
#include "database/clave_scram.h"
#include "base/bitacora.h"
#include "database/dbobj.h"
#include "database/roles_sql.h"
#include "database/vtxquery.h"
#include "platform/instalacion.h"
#include "platform/version_programa.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

using namespace dravolt;

namespace {

int uso()
{
    std::cerr << "uso: dravolt-ajustes clave-bd USUARIO [MIC] [DNA] | verificador-scram | roles-sql ROL | pruebo [MIC] [DNA] | "
                 "inicio [MIC] [DNA] | preparo | --version\n";
    return 2;
}

QString leo_clave()
{
    std::string linea;
    std::getline(std::cin, linea);
    if (!linea.empty() && linea.back() == '\r')
        linea.pop_back();
    return QString::fromStdString(linea);
}

// Connects as the program does, with this user and password.
bool conecto(DBConn& c, const QString& alias, const QString& usuario, const QString& clave)
{
    TDBParameters p;
    p.Alias = alias;
    p.Username = usuario;
    p.Password = clave;
    if (c.Connect(p))
        return true;
    std::cerr << "No se pudo conectar a la fuente de datos " << alias.toStdString() << ": "
              << c.ultimo_error().toStdString() << "\n";
    return false;
}

// Both data sources answer and hold the program's tables.
bool conecto_ambas(const QString& mic, const QString& dna, const QString& usuario, const QString& clave_mic,
                   const QString& clave_dna, bool informo)
{
    DBConn a, b;
    if (!conecto(a, mic, usuario, clave_mic) || !conecto(b, dna, usuario, clave_dna))
        return false;
    for (DBConn* c : {&a, &b}) {
        TVtxQuery q(*c);
        q.SQL.Add(QStringLiteral("select count(*) from config01"));
        try {
            q.Open();
        } catch (const std::exception& e) {
            std::cerr << "La base de " << c->Alias.toStdString() << " no tiene la tabla config01: " << e.what() << "\n";
            return false;
        }
    }
    if (informo)
        std::cout << "Conexion correcta con " << mic.toStdString() << " (" << a.TipoMotor.toStdString() << ") y "
                  << dna.toStdString() << " (" << b.TipoMotor.toStdString() << ")\n";
    return true;
}

int pruebo(const QString& mic, const QString& dna)
{
    const QString clave_mic = leo_registro(QStringLiteral("PASSWD")).isEmpty() ? clave_bd_defecto_configurada()
                                                                              : leo_registro(QStringLiteral("PASSWD"));
    return conecto_ambas(mic, dna, usuario_bd_configurado(), clave_mic, clave_bd_defecto_configurada(), true) ? 0 : 1;
}

// The password is tried before anything is kept: a wrong one leaves the settings as they were.
int clave_bd(const QString& usuario, const QString& mic, const QString& dna)
{
    const QString clave = leo_clave();
    if (usuario.isEmpty() || clave.isEmpty()) {
        std::cerr << "Faltan el usuario o la contraseña\n";
        return 1;
    }
    if (!conecto_ambas(mic, dna, usuario, clave, clave, false))
        return 1;
    const bool bien = grabo_registro(QLatin1String(VALOR_USUARIO_BD), usuario)
                      && grabo_registro(QStringLiteral("PASSWD"), clave)
                      && grabo_registro(QLatin1String(VALOR_CLAVE_BD_DEFECTO), clave);
    if (!bien) {
        std::cerr << "No se pudieron guardar los ajustes del usuario\n";
        return 1;
    }
    return 0;
}

int preparo()
{
    const PreparacionEmbebida r = preparo_base_embebida();
    for (const QString& linea : r.hechos)
        std::cout << linea.toStdString() << "\n";
    if (!r.bien) {
        std::cerr << r.error.toStdString() << "\n";
        return 1;
    }
    return 0;
}

int inicio(const QString& mic, const QString& dna)
{
    t = std::make_unique<Tt>();
    t->FormCreate({QStringLiteral("/ALIAS=") + mic, QStringLiteral("/ALIAS_ADUANA=") + dna});
    const bool bien = !t->terminar;
    int nivel = 0;
    if (bien && gl_db_mic) {
        TVtxQuery q(*gl_db_mic);
        q.SQL.Add(QStringLiteral("select drav_0 from config01"));
        q.Open();
        nivel = q.Eof() ? 0 : q.Fields(0).AsInteger();
    }
    libero_objetos();
    t.reset();
    if (!bien) {
        std::cerr << "El inicio no pudo completarse\n";
        return 1;
    }
    std::cout << "Nivel " << nivel << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The version answers before anything starts: no log, no data folder.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("Dravolt %s\n", version_programa());
        return 0;
    }
    QCoreApplication app(argc, argv);
    instalo_bitacora(false);
    const QStringList a = app.arguments().mid(1);
    if (a.isEmpty())
        return uso();
    const QString orden = a[0];
    const QString mic = a.value(1, QStringLiteral("MIC"));
    const QString dna = a.value(2, QStringLiteral("DNA"));
    if (orden == QLatin1String("clave-bd") && a.size() >= 2 && a.size() <= 4)
        return clave_bd(a[1].trimmed(), a.value(2, QStringLiteral("MIC")), a.value(3, QStringLiteral("DNA")));
    if (orden == QLatin1String("verificador-scram") && a.size() == 1) {
        const QString clave = leo_clave();
        if (clave.isEmpty()) {
            std::cerr << "Falta la contraseña\n";
            return 1;
        }
        try {
            std::cout << verificador_scram(clave).toStdString() << "\n";
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (orden == QLatin1String("roles-sql") && a.size() == 2) {
        try {
            for (const QString& s : sentencias_roles_servidor(a[1]))
                std::cout << s.toStdString() << ";\n";
        } catch (const ErrorBase& e) {
            std::cerr << e.texto().toStdString() << "\n";
            return 1;
        }
        return 0;
    }
    if (orden == QLatin1String("pruebo") && a.size() <= 3)
        return pruebo(mic, dna);
    if (orden == QLatin1String("inicio") && a.size() <= 3)
        return inicio(mic, dna);
    if (orden == QLatin1String("preparo") && a.size() == 1)
        return preparo();
    return uso();
}
