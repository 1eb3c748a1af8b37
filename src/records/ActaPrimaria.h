#pragma once
// The final evaluation record of a primary group at the end of a cycle (record kinds 22, 23 and
// 24), always on A4 landscape: per pupil the measures adopted (the council's decision, by its
// description), the grade of up to eleven knowledge areas as the work table holds it, and the
// promotion ("P." or "N.P."); the director's and the tutor's signatures, no teachers'.
//
// Its captions are keys of section ACTAPRIMARIA of TEXTOS.INI, each with a default of its own:
// a key the school has never had is printed with its default, which is then written, with its
// "DEF" copy, into the installation's copy of the file, so that "Textos de actas" shows every
// caption of the record and its factory value. The program folder's file is never written.
#include <QStringList>
#include <memory>

#include "common/AjustesPrograma.h"
#include "records/MarcoActa.h"

namespace tav::records {

inline const QString kSeccionPrimaria = QStringLiteral("ACTAPRIMARIA");

class TActaPrimaria {
 public:
  TActaPrimaria(const data::Databases& bases, const DatosActa& datos, int ano,
                const QStringList& avisos = {});
  ~TActaPrimaria();

  void ConstruirActa();

  // The text of `clave`: the school's (empty when the school emptied it), else `defecto`, which
  // is then written under the key and under the key followed by "DEF".
  QString TextoDeActaConDefecto(const QString& clave, const QString& defecto);

  MarcoActa& Marco() { return *marco_; }
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }
  int Alumnos() const { return alumnos_; }
  int Promocionan() const { return promocionan_; }

 private:
  void ReescribirFilas();
  QString T(int numero);
  QString Rotulo(int numero);
  const data::Databases& bases_;
  common::AjustesPrograma textos_;
  std::unique_ptr<MarcoActa> marco_;
  int alumnos_ = 0, promocionan_ = 0;
};

}  // namespace tav::records
