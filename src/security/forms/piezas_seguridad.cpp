/*
 * Small builders that give the security dialogs their named fields, icon and button row, so that
 * these look and behave alike.
 */
#include "security/forms/piezas_seguridad.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dravolt {

QLineEdit* campo_seguridad(QWidget* padre, const char* nombre, bool oculto)
{
    auto* e = new QLineEdit(padre);
    e->setObjectName(QString::fromLatin1(nombre));
    if (oculto)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QLineEdit* edit_seguridad(QWidget* padre, const char* nombre, int largo, bool oculto)
{
    QLineEdit* e = campo_seguridad(padre, nombre, oculto);
    // The limit also cuts text set from code, not just what is typed.
    e->setMaxLength(largo);
    return e;
}

QLabel* imagen_seguridad(QWidget* padre, const char* tema)
{
    auto* l = new QLabel(padre);
    l->setObjectName(QStringLiteral("imagen"));
    l->setPixmap(QIcon::fromTheme(QLatin1String(tema)).pixmap(48, 48));
    return l;
}

QHBoxLayout* fila_botones(QWidget* padre, QPushButton*& primero, const char* nombre1, const QString& texto1,
                          QPushButton*& segundo, const char* nombre2, const QString& texto2)
{
    primero = new QPushButton(texto1, padre);
    primero->setObjectName(QString::fromLatin1(nombre1));
    primero->setDefault(true);
    segundo = new QPushButton(texto2, padre);
    segundo->setObjectName(QString::fromLatin1(nombre2));
    // Dialog buttons are auto-default unless told otherwise. Turning it off here keeps Enter on
    // the first button even while the second has the focus.
    segundo->setAutoDefault(false);
    // The row has no parent; the caller must add it to a layout, though the buttons already belong
    // to padre.
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(primero);
    fila->addWidget(segundo);
    return fila;
}

}  // namespace dravolt
