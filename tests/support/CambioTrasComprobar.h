#pragma once
// The seam where a test puts another workstation's move: a folder's name exchanged for a link
// between the check that looked at it and the use that follows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <memory>

#include "core/PlainFolder.h"

namespace tavtest {

// While it lives, the folder `cambiada` is exchanged for a link to `fuera` (the folder itself
// moved aside, to `cambiada` + ".movida") at the moment the folder `vista` has just been opened
// and checked, the first time: between a check and a use, as another workstation could.
class CambioTrasComprobar {
 public:
  CambioTrasComprobar(const QString& vista, const QString& cambiada, const QString& fuera) {
    tav::core::setFolderCheckedHook([=, hecho = hecho_](const QString& ruta) {
      if (*hecho || ruta != vista) return;
      *hecho = true;
      ASSERT_TRUE(QDir().rename(cambiada, cambiada + ".movida"));
      ASSERT_TRUE(QFile::link(fuera, cambiada));
    });
  }
  ~CambioTrasComprobar() { tav::core::setFolderCheckedHook({}); }
  CambioTrasComprobar(const CambioTrasComprobar&) = delete;
  CambioTrasComprobar& operator=(const CambioTrasComprobar&) = delete;

  // Whether the exchange was made: the check it waits for did happen.
  bool hecho() const { return *hecho_; }

 private:
  std::shared_ptr<bool> hecho_ = std::make_shared<bool>(false);
};

}  // namespace tavtest
