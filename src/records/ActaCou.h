#pragma once
// The COU record for the university (record kind 8): one line per pupil with the grades of the
// fixed COU subjects (Spanish language, the foreign language, philosophy), the option letter,
// the option's two compulsory subjects and two optional ones, the global mark with its wording
// and the counselling given. Which subject code stands for each fixed COU subject is the
// school's (section ActasCOU of TAV32.INI, edited in TAsigCouForm). Always A4 landscape. Texts
// of section ACTACOU of TEXTOS.INI.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "records/MarcoActa.h"

namespace tav::common {
class AjustesPrograma;
}

namespace tav::records {

// One key of section ActasCOU: the subject it names, the editor's caption and the code used
// while the school has set none.
struct ClaveCou {
  const char* clave;
  const char* rotulo;
  const char* defecto;
};
inline const QString kSeccionCou = QStringLiteral("ActasCOU");
// The 18 keys in the editor's order: 1.1, 1.3 to 1.7, 2.1 to 2.6, Lengua, Filosofía, the four
// languages (there is no key for 1.2 and 2.7).
const QVector<ClaveCou>& ClavesCou();

// The codes as the record uses them, each cut to 5 characters; a subject without a key (1.2,
// 2.7) has an empty code, which no column holds.
struct CodigosCou {
  QString materia(int bloque, int k) const;  // "bloque.k": 1.1 .. 1.7, 2.1 .. 2.7
  QString lengua, filosofia;
  QStringList idiomas;  // 1 to 4
  QHash<QString, QString> porClave;
};
CodigosCou LeerCodigosCou(const common::AjustesPrograma& ajustes);

// A row of the level's grade scale of kind 1 that words a global mark.
struct TramoGlobal {
  QString clave, descripcion;
  double minimo = 0, maximo = 0;
};

class TActaCou {
 public:
  TActaCou(const data::Databases& bases, const DatosActa& datos, int ano,
           const QStringList& avisos = {});
  ~TActaCou();

  void ConstruirActa();

  // The printed grade of the subject of code `codigo` for the row, by the grade mode.
  QString TextoNota(const FilaActa& fila, const QString& codigo) const;
  // Whether the pupil takes the subject of `codigo` (an empty code is never taken).
  bool CursaAsignatura(const FilaActa& fila, const QString& codigo) const;
  // The calculated fields of a row, by name.
  QHash<QString, QString> CalcularCampos(const FilaActa& fila) const;

  MarcoActa& Marco() { return *marco_; }
  std::unique_ptr<MarcoActa> Soltar() { return std::move(marco_); }
  const CodigosCou& Codigos() const;

  // What the calculated fields read, kept by them for as long as the record lives.
  struct Calculo;

 private:
  void Filtrar();
  const data::Databases& bases_;
  std::unique_ptr<MarcoActa> marco_;
  std::shared_ptr<Calculo> calculo_;
};

}  // namespace tav::records
