#pragma once
// The objects of the security administration: users with their groups, groups with their
// members, systems and task switches, and the systems (programs) the security database serves
// with their login policy. They work on the security database connection of TSecurity; the
// administration window creates one of each every time it opens (creo_objetos_seguridad, in
// security/forms/seg_administracion.h), and every administration dialog loads and saves through them.
//
// No password is ever read back: a user object only carries a new password to store, as a hash.
// Every save that writes several rows is one transaction; new keys come from the shared key
// allocation; every text travels as a bound value. User 0 (the built-in administrator) and
// group 0 ("Administradores") cannot be deleted, and user 0 always stays in group 0.

#include "base/coleccion.h"
#include "base/lista_items.h"
#include "database/dbobj.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace dravolt {

// Column widths of the security tables.
inline constexpr int LARGO_LOGIN_USUARIO = 50;
inline constexpr int LARGO_NOMBRE_USUARIO = 200;
inline constexpr int LARGO_MAIL_USUARIO = 200;
inline constexpr int LARGO_CLAVE_USUARIO = 50;
inline constexpr int LARGO_NOMBRE_GRUPO = 50;
inline constexpr int LARGO_DESCRIPCION = 200;

// One group of a user.
struct grupo_usuario {
    int grupo = 0;
};

class grupos_usuario : public Coleccion<grupo_usuario> {
public:
    explicit grupos_usuario(DBConn& db) : m_db(db) {}
    void cargo(int id);                 // the memberships of user `id`
    void salvo(int id);                 // rewrites them (inside the caller's transaction)
    bool tiene(int grupo) const;

private:
    DBConn& m_db;
};

// A user of the security database (SEG_USUARIOS).
class usuario {
public:
    explicit usuario(DBConn& db);

    void inicializar();                 // a new user: key 0, empty texts, today's password date
    bool cargo(int cod);                // no row: false, the object as after inicializar
    // Writes the user and his groups in one transaction; a new key while the object holds no
    // loaded user. Raises ErrorBase (a name that is blank or too long, a database error), with
    // nothing written and the object's key as before.
    void salvo();
    void elimino(int cod);              // the user and his memberships; user 0 is never deleted
    bool es_administrador(int usr);
    bool pertenece_al_grupo(int usr, int grupo);
    // Every user: the members of group `id_grp` into `usu_grp`, the others into `usuarios`
    // (login name, key); with -1 all land in `usuarios`.
    void cargo_grupos_usuario(int id_grp, ListaItems& usu_grp, ListaItems& usuarios);
    int doy_codigo_usuario(const QString& nom);   // the key of that login name; -1 when none
    bool es_nuevo() const { return !m_existe; }

    int id = 0;
    QString login;                      // column `usuario`
    std::optional<QString> password;    // a new password to store; none: unchanged
    QString nombre;                     // column `descripcion`
    QString mail;
    QString ultimaFechaPass;            // yyyyMMdd
    grupos_usuario grupos;

private:
    DBConn& m_db;
    bool m_existe = false;
};

// One member of a group.
struct usuario_grupo {
    int usuario = 0;
};

class usuarios_grupo : public Coleccion<usuario_grupo> {
public:
    explicit usuarios_grupo(DBConn& db) : m_db(db) {}
    void cargo(int id);
    void salvo(int id);                 // inside the caller's transaction
    bool tiene(int usr) const;

private:
    DBConn& m_db;
};

// The switch of one task of a system for a group.
struct Tarea_programa {
    int tarea = 0;
    int padre = 0;
    bool activa = false;
};

class Tareas_programa : public Coleccion<Tarea_programa> {
public:
    explicit Tareas_programa(DBConn& db) : m_db(db) {}
    // Appends the tasks of system `id_prg` (by parent, then key) with the group's switches; a
    // task without a switch row counts as on.
    void cargo(int id_grupo, int id_prg);
    Tarea_programa* getitem_por_tarea(int tarea);

private:
    DBConn& m_db;
};

// One system a group may use.
struct programa_grupo {
    explicit programa_grupo(DBConn& db) : propiedades(db) {}
    int programa = 0;
    Tareas_programa propiedades;
};

class programas_grupo {
public:
    explicit programas_grupo(DBConn& db) : m_db(db) {}
    programa_grupo& add();
    programa_grupo* getitem(int i);
    programa_grupo* getitem_por_id(int id);       // the last item of that system
    void elimino_por_id(int id);                  // every item of that system
    int Count() const { return static_cast<int>(m_items.size()); }
    void inicializar() { m_items.clear(); }
    void cargo(int id);                           // the systems of group `id` with their switches

private:
    DBConn& m_db;
    std::vector<std::unique_ptr<programa_grupo>> m_items;
};

// A group of the security database (SEG_GRUPOS).
class Grupo {
public:
    explicit Grupo(DBConn& db);

    void inicializar();                 // a new group (key -1): no members and no systems
    bool CargarPorID(int cod);          // no row: false and the object unchanged
    // Writes the group, its members and its systems in one transaction; a new key while ID is
    // negative. Group 0 always keeps user 0. Raises ErrorBase with nothing written.
    void Salvo();
    void elimino(int id_grp);           // with its switches, memberships and systems; never group 0
    bool ExisteGrupo(const QString& pName);        // a group stored with exactly that name
    // Every group: those of user `id_usr` into `lista`, the others into `grupos`.
    void cargo_grupos_usuario(int id_usr, ListaItems& lista, ListaItems& grupos);
    bool maneja_programa(int id_grp, int id_prg);
    QString Doy_Nombre(int id_grp);

    int ID = 0;
    QString Nombre;
    QString descripcion;
    usuarios_grupo usuarios;
    programas_grupo programas;

    DBConn& Database() const { return m_db; }

private:
    DBConn& m_db;
};

// One instance of a program (nothing creates them; the list is always empty).
struct Instancia {
    int id = 0;
    QString Propiedad;
    QString nombre;
};

// A system served by the security database (SEG_SISTEMAS) and its login policy.
class Programa {
public:
    explicit Programa(DBConn& db);

    // Loads the system of key `cod`; with a name, only the row of that key and name. No row:
    // false and the object unchanged.
    bool CargarPorID(int cod, const QString& nombre = QString());
    // Writes the policy and the allowed groups (Grupos) in one transaction. Raises ErrorBase.
    void Salvo();
    // Every system: those group `idgrp` may use into `programas_grupo`, the others into
    // `programas`.
    void Cargo_programas_grupo(int idgrp, ListaItems& programas_grupo, ListaItems& programas);
    // Every group: those allowed to use system `idprg` into `grupos_programa`, the others into
    // `grupos`.
    void Cargo_grupo_programas(int idprg, ListaItems& grupos_programa, ListaItems& grupos);
    QString Doy_Nombre_Tarea(int id_prg, int id_tarea);
    QHash<int, QString> nombres_tareas(int id_prg);   // every task of the system by key

    DBConn& Database() const { return m_db; }

    int ID = 0;
    QString Nombre;
    QString descripcion;
    int segundos = 0;
    QString path;
    bool autenticar = false;
    bool cambiarPass = false;
    int cantidadDias = 0;
    int minPass = 0;
    int maxPass = 0;
    std::vector<Instancia> Instancias;
    std::vector<int> Grupos;            // the groups allowed, as the system dialog left them

private:
    DBConn& m_db;
};

// One row of the administration window's list.
struct RegistroSeguridad {
    int id = 0;
    QString nombre;
    QString descripcion;
    QString path;                       // systems only: the program's file
};
std::vector<RegistroSeguridad> listo_usuarios(DBConn& db);      // by login name
std::vector<RegistroSeguridad> listo_grupos(DBConn& db);        // by name
// By name; with a key greater than 0, only that system.
std::vector<RegistroSeguridad> listo_sistemas(DBConn& db, int cod_sist);

// The administration objects, replaced at every opening of the administration window.
extern std::unique_ptr<usuario> gl_usuario;
extern std::unique_ptr<Grupo> gl_grupo;
extern std::unique_ptr<Programa> gl_programa;

// Whether a password fits the length bounds of a system (0: no bound).
bool clave_cumple_largos(const QString& clave, int minimo, int maximo);
// "La contraseña no cumple con los largos establecidos, Largo mayor a: <min> y menor que: <max>"
QString mensaje_largos_clave(int minimo, int maximo);

// The whole number at the start of a text, after leading blanks (an optional sign, decimal
// digits); 0 when it does not start with one or it does not fit.
int entero_al_comienzo(const QString& texto);

}  // namespace dravolt
