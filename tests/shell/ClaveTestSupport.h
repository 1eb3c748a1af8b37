#pragma once
// What the login and rights-editor tests share: a data folder with ACCESOS and PROFASIG made from
// the built-in definitions, and a user who answers the modal dialogs as they come up.
#include <gtest/gtest.h>
#include <sodium.h>

#include <QApplication>
#include <QComboBox>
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
  // A user whose row carries a hash of his password made with another Argon2id cost.
  void usuarioCosteAjeno(const QString& nombre, const QString& clave, unsigned long long pasadas,
                         size_t memoria) {
    const QByteArray c = clave.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, c.constData(), c.size(), pasadas, memoria,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
      ADD_FAILURE() << "cannot hash";
    }
    fila(QStringLiteral("ACCESOS"),
         {{"NOMBRE", nombre}, {"CLAVEHASH", QString::fromLatin1(hash)}});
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

// Chooses the user `nombre` (empty: the one the dialog offers first), types the password and
// presses OK. A name the dialog does not offer leaves no user chosen.
inline Usuario::Respuesta entra(const QString& nombre, const QString& clave) {
  return [nombre, clave](QDialog& d) {
    auto* c = qobject_cast<TClaveDialog*>(&d);
    if (!c) {
      ADD_FAILURE() << "expected the password dialog, got " << d.metaObject()->className();
      d.reject();
      return;
    }
    if (!nombre.isEmpty()) c->UsuarioCombo->setCurrentIndex(c->UsuarioCombo->findText(nombre));
    c->ClaveEdit->setText(clave);
    c->BotonOK->click();
  };
}

// Types the password for the user the dialog offers and presses OK.
inline Usuario::Respuesta teclea(const QString& clave) { return entra(QString(), clave); }

// Records the names the dialog offers and the one it chose, then answers as entra().
inline Usuario::Respuesta mira(QStringList& ofrecidos, QString& elegido, const QString& nombre,
                               const QString& clave) {
  return [&ofrecidos, &elegido, nombre, clave](QDialog& d) {
    if (auto* c = qobject_cast<TClaveDialog*>(&d)) {
      for (int i = 0; i < c->UsuarioCombo->count(); ++i) ofrecidos << c->UsuarioCombo->itemText(i);
      elegido = c->UsuarioCombo->currentText();
    }
    entra(nombre, clave)(d);
  };
}

// Chooses the user, types the password and closes the dialog without OK.
inline Usuario::Respuesta cierraTras(const QString& nombre, const QString& clave) {
  return [nombre, clave](QDialog& d) {
    if (auto* c = qobject_cast<TClaveDialog*>(&d)) {
      c->UsuarioCombo->setCurrentIndex(c->UsuarioCombo->findText(nombre));
      c->ClaveEdit->setText(clave);
    } else {
      ADD_FAILURE() << "expected the password dialog";
    }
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
