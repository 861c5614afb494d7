#pragma once
// The logged user's rights in memory: the user with his groups, the tasks of the program's
// system with their per-group switches, and the control rules (a form, a component, a property
// and the values for on and off). A rule is on unless one of its tasks is off.
//
// Look-ups take the last match, so a later row of the same key wins.

#include "database/vtxquery.h"

#include <QString>

#include <vector>

namespace dravolt {

class TSecurityUser {
public:
    QString Name;                 // login name as stored in SEG_USUARIOS
    int Id = -1;                  // -1: nobody logged in
    QString LongName;
    QString Mail;
    QString FUltimaFechaPass;     // yyyyMMdd
    std::vector<int> Grupos;      // group ids

    bool es_administrador() const { return pertenece_grupo(0); }
    bool pertenece_grupo(int idGrupo) const;
};

struct TTareaGrupo {
    int Grupo = 0;
    bool activa = false;
};

class TTareaGrupos : public std::vector<TTareaGrupo> {
public:
    TTareaGrupo& addGrupo(int IdGrupo);
    const TTareaGrupo* GetGrupo(int idGrupo) const;
};

struct TTarea {
    int Id = 0;
    QString Nombre;
    int Padre = 0;
    bool activa = false;
    TTareaGrupos Grupos;
};

class TTareas : public std::vector<TTarea> {
public:
    int sistema = 0;
    int grupo = 0;

    TTarea& add();
    TTarea* GetTarea(int id);
    const TTarea* GetTarea(int id) const;
    TTarea& addTarea(int IdTarea);

    // The system's tasks with one group's switches (all off where the group has no "on" row).
    bool cargo_tareas_del_grupo_y_prog(int id_sistema, int id_grupo, TVtxQuery& cons);
    // Rewrites the loaded group's switches of the loaded system, in one transaction.
    void salvo(TVtxQuery& cons);
    int doy_padre_de_tarea(int id_tarea, int id_sistema, TVtxQuery& cons) const;
    // Whether the task or one of its ancestors has an "on" switch for the group, climbing up to
    // the top (parent 0 counts as on). A chain that leaves the loaded tasks, or comes back to a
    // task already seen, counts as off.
    bool padre_esta_activo_para_el_grupo(int id_tarea, int id_grupo) const;
};

// The parent check over any look-up of loaded tasks by id (see padre_esta_activo_para_el_grupo).
template <typename Busco>
bool padre_activo(Busco&& busco, int id_tarea, int id_grupo)
{
    std::vector<int> vistos;
    for (;;) {
        for (int v : vistos)
            if (v == id_tarea)
                return false;                          // a cycle of parents
        vistos.push_back(id_tarea);
        const TTarea* t = busco(id_tarea);
        if (!t)
            return id_tarea == 0;
        const TTareaGrupo* g = t->Grupos.GetGrupo(id_grupo);
        if (g ? g->activa : id_tarea == 0)
            return true;
        id_tarea = t->Padre;
    }
}

struct TFormComponent {
    QString ComponentName;
    int ComponentId = 0;
    QString Propiedad;            // a property name, or "TLISTITEM"
    QString Valor_SI;
    QString Valor_NO;
    QString texto;
    TTareas Tareas;               // ids only

    TTarea& addTarea(int id, int padre, bool activa);
    int valor_num(bool activo) const;
    QString valor_str(bool activo) const;
};

class TFormComponents : public std::vector<TFormComponent> {
public:
    TFormComponent& add();
    TFormComponent* GetComponent(const QString& ComponentName);
    TFormComponent& addComponentId(int ComponentId);
};

struct TProgramForm {
    QString FormName;
    TFormComponents Components;

    TFormComponent& addComponent(const QString& name, const QString& prop, const QString& vSi,
                                 const QString& vNo, int id);
};

class TProgramForms : public std::vector<TProgramForm> {
public:
    TProgramForm& add();
    TProgramForm* GetForm(const QString& FormName);
    const TProgramForm* GetForm(const QString& FormName) const;
    TProgramForm& addForm(const QString& FormName);
};

// A rule value read as an integer: blanks skipped, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x" or "0x"; reading stops at the first other character, and no
// digits give 0 ("1" is 1, "$1F" is 31, "abc" is 0).
int lee_entero_regla(const QString& texto);

}  // namespace dravolt
