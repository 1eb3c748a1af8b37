#pragma once
// The final evaluation records of Bachillerato in the Andalusian model (record kinds 20 and 21),
// always on A4 landscape, with captions of their own: per pupil the ordinary ("O") and the
// extraordinary ("E") grade of each subject column under its official record code, and the
// promotion; the second course prints the first two pending subjects, the proposal for the
// degree and the final averages of the whole Bachillerato with and without religion. Both
// rewrite their rows first: a promotion "S" reads "SI", "N" reads "NO", a subject not taken "X".
#include <QStringList>
#include <functional>
#include <memory>

#include "records/MarcoActa.h"
#include "records/MediasBachillerato.h"

namespace tav::records {

// The averages as these records work them out: two decimals, on rows already rewritten.
inline const ReglaMedias kMediasAndalucia{2, QStringLiteral("SI"), QStringLiteral("X")};

class TActaBachilleratoAndalucia {
 public:
  // Kind 21 is the second course; 20 the first.
  TActaBachilleratoAndalucia(const data::Databases& bases, const DatosActa& datos, int ano,
                             const QStringList& avisos = {});
  ~TActaBachilleratoAndalucia();

  // The second course first tells `mensaje` (a message box when none is given) that the
  // previous course's average is needed.
  void ConstruirActa(const std::function<void(const QString&)>& mensaje = {});

  MarcoActa& Marco() { return *marco_; }
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }
  int Alumnos() const { return alumnos_; }
  int Promocionan() const { return promocionan_; }

  struct Diseno;

 private:
  void ReescribirFilas();
  void Cabecera();
  double LetraDeLasNotas();
  void Resumen();
  const Diseno& d_;
  const data::Databases& bases_;
  std::unique_ptr<MarcoActa> marco_;
  int alumnos_ = 0, promocionan_ = 0;
};

// The two courses share all but the measures and the second course's averages.
using TActa1bchAndal = TActaBachilleratoAndalucia;
using TActa2bchAndal = TActaBachilleratoAndalucia;

}  // namespace tav::records
