#pragma once
// What every check of the error search shares: the year's tables read row by row, the pupils of
// ALUMNOS by record number, and the error table a check writes into.
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dbf/Table.h"
#include "exchange/Chequeos.h"

namespace tav::exchange {

// A field as read, without surrounding blanks; an empty field reads as an empty text.
QString Texto(const dbf::Record& fila, const QString& campo);
// The same by the field's number (Campo), found once for the whole table rather than by its
// name on every row.
QString Texto(const dbf::Record& fila, int campo);
// Characters `desde` to `desde + largo` of C field `campo` (the whole field by default) as their
// stored bytes without the blanks around them, when every byte is printable ASCII: then they are
// the UTF-8 of the Texto of those characters in every code page of the tables, so that two such
// are equal exactly when their texts are. Empty otherwise: the text has to be made. The rows
// that most checks pass over are told apart by these without making any text.
std::optional<QByteArrayView> TextoLlano(const dbf::Record& fila, int campo, int desde = 0,
                                         int largo = -1);
// The number of field `nombre` of `tabla`; throws the engine's error when it has none.
int Campo(const dbf::Table& tabla, const QString& nombre);

// A table of the year's data folder, opened shared (or whole, see Revision). Its live rows are
// read once, in stored order, without keeping them; the rows a check deletes or corrects are
// noted while it reads and written afterwards, all in one place (escribir), each under the row's
// lock.
class TablaCurso {
 public:
  TablaCurso(const Revision& r, const QString& tabla);
  const QString& nombre() const { return nombre_; }
  // Visits the live rows counted when the walk starts, reporting progress; the row passed is
  // valid during the call only.
  void recorrer(const std::function<void(const dbf::Record&)>& visita) const;
  // Notes a faulty row to delete, or to correct by setting field `campo` to `valor`.
  void borrar(const dbf::Record& fila);
  void corregir(const dbf::Record& fila, int campo, const QVariant& valor);
  // Writes what was noted and forgets it.
  void escribir();
  int campo(const QString& nombre) const { return Campo(*tabla_, nombre); }
  const dbf::Table& tabla() const { return *tabla_; }

 private:
  struct Cambio {
    std::uint32_t recno;
    int campo;  // -1: the row is deleted
    QVariant valor;
  };
  const Revision& revision_;
  QString nombre_;
  std::unique_ptr<dbf::Table> tabla_;
  QVector<Cambio> cambios_;
};

// The pupil columns of an error row.
struct DatosAlumno {
  QString Exped, Dni, Nombre, Apellido1, Apellido2, Turno, Nivel, Curso, Grupo;
};

// The pupils of ALUMNOS by record number (the first row of each number in stored order). A copy
// costs nothing: it shares the rows read.
class Alumnos {
 public:
  // Those the run read already (Revision::Lecturas), or read now and kept for its next checks.
  explicit Alumnos(const Revision& r);
  const DatosAlumno* buscar(const QString& exped) const;
  bool existe(const QString& exped) const { return buscar(exped) != nullptr; }
  // The same for a number as TextoLlano gives it.
  bool existe(QByteArrayView exped) const {
    return utf8_.contains(QByteArray::fromRawData(exped.data(), exped.size()));
  }
  // Every pupil row, in stored order (checks 1 and 2).
  const QVector<DatosAlumno>& todos() const { return todos_; }

 private:
  QVector<DatosAlumno> todos_;
  QHash<QString, int> porExped_;
  QSet<QByteArray> utf8_;  // the keys of porExped_ in UTF-8
};

// Error table n of the workstation folder, made when missing, to which this run appends its rows
// stamped with the run's date and time. The rows are made in memory while the check reads and
// appended together by escribir, before the check changes any row of the year: a row leaves the
// year only when its copy is in the error table. Rows that fall on one error row (the grouping key
// of the check) are found among this run's rows only.
class TablaError {
 public:
  TablaError(const Revision& r, int n);
  // A new row for pupil `exped` (the pupil's columns when he exists, "Alumno inexistente"
  // otherwise) with `campos` set; `clave` (empty: none) lets later faulty rows fall on it.
  void nueva(const QString& exped, const Alumnos& alumnos, const QVariantMap& campos,
             const QString& accion, const QString& clave = {});
  int campo(const QString& nombre) const { return tabla_->fieldIndex(nombre); }
  // Field `campo` of a row of the year copied into field `destino` of the error table (campo();
  // -1: left out).
  struct Copia {
    int campo;
    int destino;
  };
  // A new row with fields of the year's row `fuente` copied as Texto reads them (cut at the
  // width of the error table's field): for a check that copies thousands of rows.
  void nueva(const QString& exped, const Alumnos& alumnos, const dbf::Record& fuente,
             const QVector<Copia>& copias, const QString& accion);
  // Whether this run already made a row under `clave`.
  bool hay(const QString& clave) const { return porClave_.contains(clave); }
  // Adds "," and `texto` to the ASIG list of the row of `clave` (cut at the field's width).
  void extender(const QString& clave, const QString& texto);
  // A new row with the columns of this very pupil row (checks 1 and 2, where several pupils
  // share the number).
  void nueva(const DatosAlumno& alumno, const QString& accion);
  // Appends the rows made and forgets them.
  void escribir();
  int escritas() const { return escritas_; }

 private:
  // A new row for pupil `exped` with the stamp of the run, kept to be appended; its other
  // fields are the caller's to set.
  dbf::Record& anotar(const QString& exped, const DatosAlumno* a, const QString& accion,
                      const QString& clave);
  // A blank row with the columns of pupil `a` ("Alumno inexistente" for none) and the run's
  // date and time, made once for each pupil: a pupil has many faulty rows in some checks.
  const dbf::Record& plantilla(const DatosAlumno* a);
  std::unique_ptr<dbf::Table> tabla_;
  const Revision& revision_;
  QString hora_;  // the run's time as HORAREV holds it
  // The fields of every row, found once: the pupil's columns, the stamp, and ASIG (-1 when the
  // table has none).
  int exped_, dni_, nombre_, apellido1_, apellido2_, turno_, nivel_, curso_, grupo_, tncg_,
      tncgaan_, fechaRev_, horaRev_, accion_, asig_;
  std::deque<dbf::Record> filas_;  // made, not yet appended
  QHash<QString, int> porClave_;  // position in filas_
  QHash<const DatosAlumno*, dbf::Record> plantillas_;
  dbf::Record sellada_;  // a blank row with the run's date and time: what every template starts as
  // The last action stored, as a row holding it: the rows of a check mostly share one, whose
  // bytes are then copied rather than made again for every row.
  QString accionHecha_;
  dbf::Record conAccion_;
  int escritas_ = 0;
};

// Reports the step reached in the current pass of a check.
class Avance {
 public:
  Avance(const Revision& r, const QString& texto, int total);
  void paso();
  void hasta(int hecho);  // steps up to `hecho` done

 private:
  const Revision& revision_;
  QString texto_;
  int total_, hecho_ = 0;
};

// Adds a faulty row to the error row of `clave`, or starts one: the common step of the checks
// that gather the subjects of one pupil (or evaluation, or day) on a row.
void Agrupar(TablaError& error, const QString& clave, const QString& exped, const Alumnos& alumnos,
             QVariantMap campos, const QString& texto, const QString& accion);

// Every row of `t`: `arregla(fila)` notes a faulty row (lists it, deletes or corrects it) and
// says true, or says false for a sound one. How many were faulty.
template <class Arregla>
int ArreglaFilas(TablaCurso& t, Arregla arregla) {
  int faltas = 0;
  t.recorrer([&](const dbf::Record& f) {
    if (arregla(f)) ++faltas;
  });
  return faltas;
}

// Writes what a check decided, in this order: its error rows, then the rows of the year's tables
// it deletes or corrects. Then says what it found: its faults, the rows it wrote, and those it
// corrected or left listed.
ResultadoChequeo Terminar(TablaError& error, std::initializer_list<TablaCurso*> tablas, int faltas,
                          int corregidas, int conservadas = 0);

// The record number held in a key (EXPEDEVAL, EXPEDDIA): its first six characters without blanks.
QString AlumnoDeClave(const QString& clave);
// Appends the text of characters `desde` to `desde + largo` of field `campo` (the whole field by
// default) without the blanks around them, as UTF-8: the stored bytes themselves where they are
// that already (TextoLlano), so that most rows need no text made. With `largo` 6 on a key, the
// record number it holds (AlumnoDeClave).
void AnadirTexto(QByteArray& a, const dbf::Record& f, int campo, int desde = 0, int largo = -1);
// Appends the subject of a subject or grade row as AnadirTexto does: ASIG, and for a pending
// subject (`curso`, else -1) its course in brackets, "MAT(1)".
void AnadirAsignatura(QByteArray& a, const dbf::Record& f, int asig, int curso);
// The subjects of each pupil in a subject table (ALUMASG, or ALUMASGP `conCurso`), by his record
// number, both as AnadirTexto and AnadirAsignatura give them. Their bytes lie end to end in one
// array and the sets hold views of them: a set of its own for each pupil and an array for each
// subject cost more to make and to free than the tens of thousands of rows asked about them.
class AsignaturasPorAlumno {
 public:
  AsignaturasPorAlumno(const TablaCurso& t, bool conCurso);
  // Whether pupil `alumno` has any subject row.
  bool tiene(QByteArrayView alumno) const { return alumnos_.contains(alumno); }
  // Whether he has subject `asig`.
  bool tiene(QByteArrayView alumno, QByteArrayView asig) const {
    return pares_.contains({alumno, asig});
  }

 private:
  QByteArray bytes_;  // not changed once made: the views stay valid in copies too
  QSet<QByteArrayView> alumnos_;
  QSet<std::pair<QByteArrayView, QByteArrayView>> pares_;  // pupil, subject
};

// Whether the record number of a row's key (AlumnoDeClave of field `clave`) is its field `exped`
// (Texto), and whether it is a pupil's: the stored bytes looked at first (TextoLlano).
bool MismoAlumno(const dbf::Record& f, int clave, int exped);
bool ExisteAlumno(const Alumnos& alumnos, const dbf::Record& f, int clave);

// The keys seen so far in a pass over a table: a set, sized for the rows of the pass, of views of
// their bytes laid end to end in blocks that never move. A school year has a hundred thousand
// grade rows: a key of its own allocation each made the set the largest cost of the pass.
class ClavesVistas {
 public:
  explicit ClavesVistas(qsizetype previstas);
  // Whether `clave` is new, kept from now on when it is.
  bool nueva(QByteArrayView clave);

 private:
  QSet<QByteArrayView> vistas_;
  static constexpr qsizetype kBloque = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> bloques_;
  char* siguiente_ = nullptr;  // where the next key goes in the last block
  qsizetype libre_ = 0;        // and the bytes left there
};

}  // namespace tav::exchange
