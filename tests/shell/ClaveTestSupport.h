#pragma once
// What the login and rights-editor tests share: a data folder with ACCESOS and PROFASIG made from
// the built-in definitions, and a user who answers the modal dialogs as they come up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "Instalacion.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "dbf/Table.h"
#include "shell/Clave.h"
#include "shell/TClaveDialog.h"
#include "shell/TNuevaClaveDialog.h"
#include "ui/MessageBox.h"

namespace clavetest {

using namespace tav::common;
using namespace tav::shell;

// An installation whose data folder has the users table ACCESOS and the teacher list PROFASIG.
class Carpeta : public tavtest::InstalacionTemporal {
 public:
  // sinClaveHash: ACCESOS as older folders have it, without CLAVEHASH.
  explicit Carpeta(bool sinClaveHash = false) {
    const auto tablas = tav::common::loadTableSchemas();
    auto accesos = tav::common::findTable(tablas, QStringLiteral("ACCESOS"), FolderKind::Data)->def;
    if (sinClaveHash) accesos.fields.removeLast();
    tav::dbf::Table::create(ruta(QStringLiteral("ACCESOS")), accesos);
    create(QStringLiteral("PROFASIG"));
  }

  QString ruta(const QString& tabla) const { return path(tabla); }

  void fila(const QString& tabla, const QVariantMap& valores) { row(tabla, valores); }

  // A user whose password is hashed (the usual case) or kept in the older scrambled form.
  void usuario(const QString& nombre, const QString& clave, QVariantMap otros = {}) {
    otros[QStringLiteral("NOMBRE")] = nombre;
    otros[QStringLiteral("CLAVEHASH")] = CalculaHashClave(clave);
    fila(QStringLiteral("ACCESOS"), otros);
  }
  void usuarioAntiguo(const QString& nombre, const QString& clave, QVariantMap otros = {}) {
    otros[QStringLiteral("NOMBRE")] = nombre;
    otros[QStringLiteral("CLAVE")] = CodificaClave(clave);
    fila(QStringLiteral("ACCESOS"), otros);
  }

  // The live rows of ACCESOS named `nombre`, every field by name.
  QList<QVariantMap> filasDe(const QString& nombre) const {
    QList<QVariantMap> filas;
    auto t = tav::dbf::Table::open(ruta(QStringLiteral("ACCESOS")), {tav::dbf::OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      const auto r = t->read(n);
      if (r.isDeleted() || r.value(QStringLiteral("NOMBRE")).toString() != nombre) continue;
      QVariantMap m;
      for (int i = 0; i < t->fields().size(); ++i) m[t->fields()[i].name] = r.value(i);
      filas << m;
    }
    return filas;
  }

  QStringList mensajes() const { return messages(); }
};

// Answers each modal dialog that comes up with the next answer of the list; a dialog with no
// answer left is closed and counted.
class Usuario : public QObject {
 public:
  using Respuesta = std::function<void(QDialog&)>;

  explicit Usuario(QList<Respuesta> respuestas) : respuestas_(std::move(respuestas)) {
    connect(&timer_, &QTimer::timeout, this, &Usuario::mira);
    timer_.start(5);
  }

  QStringList vistos;  // class names of the dialogs, in order
  int sinRespuesta = 0;

 private:
  void mira() {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || d->property("clavetest_visto").toBool()) return;
    d->setProperty("clavetest_visto", true);
    vistos << QString::fromLatin1(d->metaObject()->className())
                  .section(QStringLiteral("::"), -1);  // without the namespace
    if (respuestas_.isEmpty()) {
      ++sinRespuesta;
      d->reject();
      return;
    }
    respuestas_.takeFirst()(*d);
  }

  QTimer timer_;
  QList<Respuesta> respuestas_;
};

// Types the password and presses OK.
inline Usuario::Respuesta teclea(const QString& clave) {
  return [clave](QDialog& d) {
    auto* c = qobject_cast<TClaveDialog*>(&d);
    if (!c) {
      ADD_FAILURE() << "expected the password dialog, got " << d.metaObject()->className();
      d.reject();
      return;
    }
    c->ClaveEdit->setText(clave);
    c->BotonOK->click();
  };
}

// Types the password and closes the dialog without OK.
inline Usuario::Respuesta cierraTras(const QString& clave) {
  return [clave](QDialog& d) {
    if (auto* c = qobject_cast<TClaveDialog*>(&d))
      c->ClaveEdit->setText(clave);
    else
      ADD_FAILURE() << "expected the password dialog";
    d.close();
  };
}

// Types a new password and its repetition and presses OK; cancel closes the dialog.
inline Usuario::Respuesta nuevaClave(const QString& clave, const QString& repetida) {
  return [clave, repetida](QDialog& d) {
    auto* c = qobject_cast<TNuevaClaveDialog*>(&d);
    if (!c) {
      ADD_FAILURE() << "expected the new-password dialog, got " << d.metaObject()->className();
      d.reject();
      return;
    }
    c->ClaveEdit->setText(clave);
    c->RepetirEdit->setText(repetida);
    c->BotonOK->click();
  };
}

inline Usuario::Respuesta cancela() {
  return [](QDialog& d) { d.reject(); };
}

}  // namespace clavetest
