/*
 * Copies the year's data out to dBASE tables for outside tools and takes their changes back in. On
 * export, each block creates a TablaIntercambio, which registers its temporary file with the one
 * shared Publicacion, is filled row by row from a dataset and is closed; a single call at the end
 * puts the whole set in place. The pupils' block also collects the groups and courses that later
 * blocks write, so the blocks can't be freely reordered. Import has two stages: the constructor of
 * ImportacionIntercambio compares what was read with the stored tables and keeps just the rows
 * that differ, and aplicar writes those rows.
 */
#include "exchange/TablasIntercambio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <map>
#include <memory>

#include "common/ClavesAlumno.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "data/WriteBatch.h"
// The exchange tables are made here with their own fields, under temporary names, and filled on
// the engine while held exclusively; then renamed into place (Publicacion).
#include "dbf/Table.h"

namespace tav::exchange {

using data::TableDataset;
using dbf::FieldDef;

namespace {

using tav::core::u;

// Walks every row of an open dataset in its order.
template <class F>
void cadaFila(TableDataset& t, F visita) {
  // Moves the dataset's own cursor, and stays inside a range set on it beforehand, as with the
  // subjects of one pupil. An empty dataset gives no visit. The visitor is a plain callable, so a
  // return inside it skips one row and the walk goes on.
  for (bool hay = t.first() && !t.isEmpty(); hay; hay = t.next()) visita();
}

// Twenty characters wide with four decimals; the hours columns use it.
FieldDef flotante(const char* nombre) { return {u(nombre), dbf::FieldType::Float, 20, 4}; }

// The exchange tables of one export are written under temporary names beside the real ones and
// put in their places together once every one is whole, so the tools never find a table half
// written nor a set mixing two exports. Those not put in place are removed.
class Publicacion {
 public:
  // After a complete publica the list is empty and nothing happens here. When an exception cuts
  // the export short, the entries are still listed: files not yet renamed are deleted, and those
  // already renamed are passed over because their temporary name no longer exists.
  ~Publicacion() {
    for (const auto& [temporal, destino] : listas_)
      if (dbf::Table::exists(temporal)) dbf::Table::remove(temporal);
  }
  void anade(const QString& temporal, const QString& destino) {
    listas_.append({temporal, destino});
  }
  // Puts every table in place; `tablas` receives a line per table with its rows.
  void publica(QStringList* tablas) {
    // Each table must be closed by its termina before this runs, since the files are renamed and
    // then opened again to be counted.
    for (const auto& [temporal, destino] : listas_) {
      // QFile::rename refuses to overwrite, so the previous export's table has to go first.
      if (dbf::Table::exists(destino)) dbf::Table::remove(destino);
      // The rename keeps the owner-only mode the table was made with.
      if (!QFile::rename(temporal, destino))
        throw core::UserError(
            QStringLiteral("No se puede escribir %1").arg(QDir::toNativeSeparators(destino)));
      // The rows are counted from the table in its final place, not from a counter kept while
      // writing. A null `tablas` skips the reopening altogether.
      if (tablas)
        *tablas << QStringLiteral("%1: %2 filas")
                       .arg(QFileInfo(destino).fileName())
                       .arg(dbf::Table::open(destino, {dbf::OpenMode::ReadOnly})->recordCount());
    }
    // Reached only when every rename has worked; from here the destructor has nothing left to
    // delete.
    listas_.clear();
  }

 private:
  // Pairs of temporary path and final path, in the order the tables were created, which is also
  // the order they are put in place and reported.
  QVector<QPair<QString, QString>> listas_;
};

// One exchange table while it is being written. The order of use is fixed: construct, then nueva
// and guarda for each row, then termina. After termina there is no open table, so neither nueva
// nor guarda may be called again.
class TablaIntercambio {
 public:
  TablaIntercambio(Publicacion& publicacion, const QString& carpeta, const QString& nombre,
                   QVector<FieldDef> campos)
      : publicacion_(publicacion),
        destino_(QDir(carpeta).filePath(nombre + u(".DBF"))),
        temporal_(QDir(carpeta).filePath(u("~") + nombre + u(".DBF"))) {
    dbf::TableDef def;
    def.fields = std::move(campos);
    // A temporary file may remain from a run that was killed before its destructors ran; it is
    // dropped so that the new table starts empty.
    if (dbf::Table::exists(temporal_)) dbf::Table::remove(temporal_);
    dbf::Table::create(temporal_, def);
    // Registered as soon as the file exists, before the steps below that can throw, so that a
    // failure in any of them still gets the file deleted by the Publicacion.
    publicacion_.anade(temporal_, destino_);
    // Names of pupils and teachers: owner-only before the first row goes in.
    core::makeTablePrivate(temporal_);
    tabla_ = dbf::Table::open(temporal_, {dbf::OpenMode::Exclusive});
  }
  // A field the caller doesn't set keeps the value it has in the blank record.
  dbf::Record nueva() const { return tabla_->blank(); }
  void guarda(dbf::Record& r) { tabla_->append(r); }
  // Destroying the table object closes the file and gives up the exclusive hold.
  void termina() { tabla_.reset(); }

 private:
  // Held by reference, so the Publicacion has to be declared before the table and outlive it.
  Publicacion& publicacion_;
  QString destino_, temporal_;
  std::unique_ptr<dbf::Table> tabla_;
};

// Serves for both groups and courses: a course has Grupo empty. Abrev is filled only in the
// collected lists and stays empty in the values built just to compare with them.
struct Grupo {
  QString Turno, Nivel, Curso, Grupo, Abrev;
};

// The exchange tables hold names at 40 characters, fewer than the year's tables: a name that
// comes back as the stored one cut there is the stored one, and is kept whole.
bool mismoNombre(const QString& guardado, QString* importado) {
  // For a stored name of up to 40 characters this is plain equality. For one of 46, the import
  // brings the first 40 back; they match, and the caller's copy is replaced by all 46, so that a
  // later write for some other changed field doesn't shorten the stored name.
  if (guardado.left(40) != *importado) return false;
  *importado = guardado;
  return true;
}

}  // namespace

QString CarpetaIntercambio(const data::Databases& bases) {
  const QString carpeta = bases.folderFor(data::kTavTerminal);
  if (!QDir(carpeta).exists()) core::makePrivateFolder(carpeta, carpeta);
  return carpeta;
}

QString AbreviaturaGrupo(const QString& turno, const QString& nivel, const QString& curso,
                         const QString& grupo) {
  // With shift "D", level "ESO", course "1" and group "A" the result is "DE1A". Four letters at
  // most, which is the width of the ABREV and CGRUP columns; an empty part adds nothing and makes
  // it shorter.
  return turno.left(1) + nivel.left(1) + curso.left(1) + grupo.left(1);
}

QString AbreviaturaCurso(const QString& turno, const QString& nivel, const QString& curso) {
  // The same without the group, "DE1" in that example, to fit the three characters of ABREV in
  // CURSOST.
  return turno.left(1) + nivel.left(1) + curso.left(1);
}

QStringList ExportarTablasIntercambio(const data::Databases& bases, const QString& carpeta,
                                      QStringList* tablas) {
  QStringList avisos;
  // Declared ahead of every table below, so it is destroyed after them: on an exception the tables
  // are closed first and their files deleted afterwards.
  Publicacion publicacion;
  {
    TablaIntercambio t(
        publicacion, carpeta, u("ASIGNOMT"),
        {FieldDef::C(u("COD"), 4), FieldDef::C(u("CODLARGO"), 8), FieldDef::C(u("NOMBRE"), 40)});
    auto s = data::openTable(bases, data::kTavDatos, u("ASIGNOM"), u("COD"));
    cadaFila(*s, [&] {
      dbf::Record r = t.nueva();
      r.setValue(u("COD"), data::text(*s, u("COD")));
      r.setValue(u("CODLARGO"), data::text(*s, u("CODLARGO")));
      r.setValue(u("NOMBRE"), data::text(*s, u("ASIGNATURA")).left(40));
      t.guarda(r);
    });
    t.termina();
  }
  {
    TablaIntercambio t(
        publicacion, carpeta, u("PROFT"),
        {FieldDef::C(u("ABREV"), 4), FieldDef::C(u("NOMBRE"), 40), FieldDef::C(u("DEPART"), 40)});
    auto dptos = data::openTable(bases, data::kTavDatos, u("DPTOS"), u("CODIGO"));
    auto s = data::openTable(bases, data::kTavDatos, u("PROFESOR"), u("CLAVE"));
    cadaFila(*s, [&] {
      const QString codigo = data::text(*s, u("DEPARTAMEN"));
      // The lookup moves the cursor of `dptos`, and the name is then read from the row it found. A
      // code that no department has is exported as it is instead of being lost.
      const QString depart =
          !codigo.isEmpty() && dptos->findKey(codigo) ? data::text(*dptos, u("DPTO")) : codigo;
      dbf::Record r = t.nueva();
      r.setValue(u("ABREV"), data::text(*s, u("CLAVE")));
      r.setValue(u("NOMBRE"), data::text(*s, u("NOMBRE")).left(40));
      r.setValue(u("DEPART"), depart.left(40));
      t.guarda(r);
    });
    t.termina();
  }
  {
    TablaIntercambio t(publicacion, carpeta, u("AULAT"),
                       {FieldDef::C(u("ABREV"), 4), FieldDef::C(u("NOMBRE"), 40),
                        FieldDef::C(u("EDIFICIO"), 1), FieldDef::N(u("MAXALUM"), 11)});
    auto s = data::openTable(bases, data::kTavDatos, u("LOCALES"), u("CODLOCAL"));
    cadaFila(*s, [&] {
      const QString tipo = data::text(*s, u("TIPO"));
      // Rooms of other types are left out. The return leaves only the visitor, so the walk goes on
      // with the next room.
      if (tipo != u("1") && tipo != u("2")) return;
      dbf::Record r = t.nueva();
      r.setValue(u("ABREV"), data::text(*s, u("CODLOCAL")));
      r.setValue(u("NOMBRE"), data::text(*s, u("DESLOCAL")).left(40));
      r.setValue(u("EDIFICIO"), u("1"));
      r.setValue(u("MAXALUM"), s->field(u("PUESTOS"))->asInteger());
      t.guarda(r);
    });
    t.termina();
  }
  // Filled during the pupils' walk and read by the blocks for GRUPOST, CURSOST and ASIGT, which
  // must therefore come after it. A group without pupils never gets into these lists.
  QVector<Grupo> grupos;
  QVector<Grupo> cursos;
  {
    QVector<FieldDef> campos = {FieldDef::C(u("EXPED"), 20), FieldDef::C(u("NOMBRE"), 50),
                                FieldDef::C(u("TURNO"), 1),  FieldDef::C(u("NIVEL"), 5),
                                FieldDef::C(u("CURSO"), 3),  FieldDef::C(u("GRUPO"), 2),
                                FieldDef::C(u("OPCION"), 1), FieldDef::L(u("REPITE"))};
    // Adds the numbered pairs ASIG1, DIV1, ASIG2, DIV2 and so on up to the limit. The walk below
    // builds the same names from its counter, so both must keep the same pattern.
    for (int n = 1; n <= kAsignaturasAlumnoT; ++n) {
      campos << FieldDef::C(QString::asprintf("ASIG%d", n), 4)
             << FieldDef::C(QString::asprintf("DIV%d", n), 1);
    }
    TablaIntercambio t(publicacion, carpeta, u("ALUMNOST"), campos);
    auto asg = data::openTable(bases, data::kTavDatos, u("ALUMASG"), u("EXPED"));
    auto s = data::openTable(bases, data::kTavDatos, u("ALUMNOS"), u("TNCGAAN"));
    cadaFila(*s, [&] {
      const QString exped = data::text(*s, u("EXPED"));
      const QString nombre = data::text(*s, u("APELLIDO1")) + u(" ") +
                             data::text(*s, u("APELLIDO2")) + u(", ") + data::text(*s, u("NOMBRE"));
      const Grupo g{data::text(*s, u("TURNO")), data::text(*s, u("NIVEL")),
                    data::text(*s, u("CURSO")), data::text(*s, u("GRUPO")), QString()};
      dbf::Record r = t.nueva();
      r.setValue(u("EXPED"), exped);
      r.setValue(u("NOMBRE"), nombre.left(50));
      r.setValue(u("TURNO"), g.Turno);
      r.setValue(u("NIVEL"), g.Nivel);
      r.setValue(u("CURSO"), g.Curso);
      r.setValue(u("GRUPO"), g.Grupo);
      r.setValue(u("OPCION"), data::text(*s, u("OPCION")));
      r.setValue(u("REPITE"), s->field(u("REPITE"))->asBoolean());
      // Equal lower and upper bounds narrow `asg` to the rows of this pupil; the range is set anew
      // for each one.
      asg->setRange(exped, exped);
      int n = 0;
      cadaFila(*asg, [&] {
        // The counter runs on past the limit while the writing stops, so the warning can give the
        // real total. With two subjects too many, the row gets kAsignaturasAlumnoT pairs and the
        // message says kAsignaturasAlumnoT + 2.
        if (++n > kAsignaturasAlumnoT) return;
        r.setValue(QString::asprintf("ASIG%d", n), data::text(*asg, u("ASIG")));
        r.setValue(QString::asprintf("DIV%d", n), data::text(*asg, u("DIV")));
      });
      if (n > kAsignaturasAlumnoT)
        avisos << QStringLiteral("%1 (%2) tiene %3 asignaturas; sólo se exportan las %4 primeras")
                      .arg(nombre.simplified(), exped)
                      .arg(n)
                      .arg(kAsignaturasAlumnoT);
      // Stored before the early return below, so a pupil without level or course is still exported
      // even though no group or course comes from that row.
      t.guarda(r);

      // Groups and courses in order of first appearance; a pupil without level or course adds
      // neither, one without a group adds only the course.
      if (g.Nivel.isEmpty() || g.Curso.isEmpty()) return;
      // With conGrupo false the group is ignored, which makes all the groups of one course count
      // as the same entry.
      auto mismo = [&](const Grupo& o, bool conGrupo) {
        return o.Turno == g.Turno && o.Nivel == g.Nivel && o.Curso == g.Curso &&
               (!conGrupo || o.Grupo == g.Grupo);
      };
      if (!g.Grupo.isEmpty() && std::none_of(grupos.begin(), grupos.end(),
                                             [&](const Grupo& o) { return mismo(o, true); }))
        grupos.append({g.Turno, g.Nivel, g.Curso, g.Grupo,
                       AbreviaturaGrupo(g.Turno, g.Nivel, g.Curso, g.Grupo)});
      // Checked apart from the group, because a pupil may bring a new course with no group at all,
      // or a new group in a course already listed.
      if (std::none_of(cursos.begin(), cursos.end(),
                       [&](const Grupo& o) { return mismo(o, false); }))
        cursos.append(
            {g.Turno, g.Nivel, g.Curso, QString(), AbreviaturaCurso(g.Turno, g.Nivel, g.Curso)});
    });
    t.termina();
  }
  {
    TablaIntercambio t(publicacion, carpeta, u("ASIGCURT"),
                       {FieldDef::C(u("NIVEL"), 5), FieldDef::C(u("CURSO"), 3),
                        FieldDef::C(u("ASIG"), 4), flotante("HORAS")});
    auto s = data::openTable(bases, data::kTavDatos, u("ASIGCUR"), u("NIVCURASIG"));
    cadaFila(*s, [&] {
      dbf::Record r = t.nueva();
      r.setValue(u("NIVEL"), data::text(*s, u("COD_NIVEL")));
      r.setValue(u("CURSO"), data::text(*s, u("ID_CURSO")));
      r.setValue(u("ASIG"), data::text(*s, u("CODASIG")));
      r.setValue(u("HORAS"), s->field(u("HORAS"))->asFloat());
      t.guarda(r);
    });
    t.termina();
  }
  {
    TablaIntercambio t(
        publicacion, carpeta, u("GRUPOST"),
        {FieldDef::C(u("ABREV"), 4), FieldDef::C(u("TURNO"), 1), FieldDef::C(u("NIVEL"), 5),
         FieldDef::C(u("CURSO"), 3), FieldDef::C(u("GRUPO"), 2)});
    // The rows come from the list in memory, not from a dataset, and carry the abbreviation worked
    // out when the group was first met.
    for (const Grupo& g : grupos) {
      dbf::Record r = t.nueva();
      r.setValue(u("ABREV"), g.Abrev);
      r.setValue(u("TURNO"), g.Turno);
      r.setValue(u("NIVEL"), g.Nivel);
      r.setValue(u("CURSO"), g.Curso);
      r.setValue(u("GRUPO"), g.Grupo);
      t.guarda(r);
    }
    t.termina();
    TablaIntercambio c(publicacion, carpeta, u("CURSOST"),
                       {FieldDef::C(u("ABREV"), 3), FieldDef::C(u("TURNO"), 1),
                        FieldDef::C(u("NIVEL"), 5), FieldDef::C(u("CURSO"), 3)});
    for (const Grupo& g : cursos) {
      dbf::Record r = c.nueva();
      r.setValue(u("ABREV"), g.Abrev);
      r.setValue(u("TURNO"), g.Turno);
      r.setValue(u("NIVEL"), g.Nivel);
      r.setValue(u("CURSO"), g.Curso);
      c.guarda(r);
    }
    c.termina();
  }
  // The tools tell groups and courses apart by these short names alone: two that share one
  // would be merged there. The layout has no room for longer ones, so the user is told.
  auto colisiones = [&](const QVector<Grupo>& lista, const QString& que) {
    // The lists hold no repeated entries, so two names under one key are truly different groups or
    // courses. For example "D ESO 1 A" and "D EPA 1 A" both shorten to "DE1A" and give one warning
    // naming the two. The map also puts the warnings in order of abbreviation.
    std::map<QString, QStringList> porAbrev;
    for (const Grupo& g : lista)
      porAbrev[g.Abrev]
          << (g.Turno + u(" ") + g.Nivel + u(" ") + g.Curso + u(" ") + g.Grupo).simplified();
    // Each clash gives one warning however many names share the abbreviation. It doesn't stop the
    // export: the rows are written all the same.
    for (const auto& [abrev, nombres] : porAbrev)
      if (nombres.size() > 1)
        avisos << QStringLiteral("%1 con la misma abreviatura «%2»: %3")
                      .arg(que, abrev, nombres.join(u(", ")));
  };
  colisiones(grupos, QStringLiteral("Grupos"));
  colisiones(cursos, QStringLiteral("Cursos"));
  {
    TablaIntercambio t(
        publicacion, carpeta, u("ASIGT"),
        {FieldDef::C(u("CASIG"), 4), FieldDef::C(u("CPROF"), 4), FieldDef::C(u("CGRUP"), 4),
         FieldDef::C(u("CAULA"), 4), FieldDef::C(u("TURNO"), 1), FieldDef::C(u("NIVEL"), 5),
         FieldDef::C(u("CURSO"), 3), FieldDef::C(u("GRUPO"), 2), flotante("HORAS"),
         FieldDef::C(u("SESIONES"), 20)});
    auto s = data::openTable(bases, data::kTavDatos, u("PROFASIG"), u("CLAVE"));
    cadaFila(*s, [&] {
      const Grupo g{data::text(*s, u("TURNO")), data::text(*s, u("NIVEL")),
                    data::text(*s, u("CURSO")), data::text(*s, u("GRUPO")), QString()};
      // Stays empty when no pupil belongs to the assignment's group. The row is still written,
      // with CGRUP empty and the four parts of the group in their own columns.
      QString abrev;
      // Compares the four full parts and not the abbreviation, since two groups may share one.
      for (const Grupo& o : grupos)
        if (o.Turno == g.Turno && o.Nivel == g.Nivel && o.Curso == g.Curso && o.Grupo == g.Grupo) {
          abrev = o.Abrev;
          break;
        }
      dbf::Record r = t.nueva();
      r.setValue(u("CASIG"), data::text(*s, u("ASIGNATURA")));
      r.setValue(u("CPROF"), data::text(*s, u("CLAVE")));
      r.setValue(u("CGRUP"), abrev);
      r.setValue(u("TURNO"), g.Turno);
      r.setValue(u("NIVEL"), g.Nivel);
      r.setValue(u("CURSO"), g.Curso);
      r.setValue(u("GRUPO"), g.Grupo);
      r.setValue(u("HORAS"), s->field(u("HORAS"))->asFloat());
      r.setValue(u("SESIONES"), data::text(*s, u("SESIONES")));
      t.guarda(r);
    });
    t.termina();
  }
  // Until this call only temporary files have been touched, so an exception in any block above
  // leaves the previous set of tables as it was.
  publicacion.publica(tablas);
  return avisos;
}

// ----- Import -----

QString ResumenImportacion::texto() const {
  // Each arg replaces the lowest-numbered marker still in the text, so the calls must stay in the
  // order of the numbers.
  return QStringLiteral(
             "Asignaturas: %1 cambiadas, %2 nuevas\n"
             "Profesores: %3 cambiados, %4 nuevos\n"
             "Alumnos: %5 con cambios de grupo, opción, repetición o divisiones "
             "(%6 filas sin alumno en este curso)\n"
             "Horas del plan de estudios: %7 cambiadas, %8 nuevas")
      .arg(asignaturasCambiadas)
      .arg(asignaturasNuevas)
      .arg(profesoresCambiados)
      .arg(profesoresNuevos)
      .arg(alumnosCambiados)
      .arg(alumnosSinFicha)
      .arg(planCambiado)
      .arg(planNuevo);
}

// The pending changes, filled by the constructor and read by aplicar. Rows that already agree with
// the stored tables are not kept, so an empty list means that its step has nothing to do.
struct ImportacionIntercambio::Datos {
  struct Asignatura {
    QString Cod, CodLargo, Nombre;
    bool nueva;
  };
  struct Profesor {
    QString Clave, Nombre;
    // Rows marked new are left out of the locking in aplicar, as there is no stored row to lock
    // yet.
    bool nuevo;
  };
  struct Alumno {
    QString Exped, Grupo, Opcion;
    bool Repite;
    // Kept apart from the other differences because only a change of group makes aplicar rewrite
    // the pupil's stored keys.
    bool cambiaGrupo;
    // Pairs of subject code and division, as the exchange table gives them.
    QVector<QPair<QString, QString>> Asignaturas;
  };
  struct Plan {
    // Clave is the joined key that finds the row in the study plan; the three parts are kept as
    // well because a new row stores them separately.
    QString Nivel, Curso, Asig, Clave;
    double Horas;
    bool nuevo;
  };
  QVector<Asignatura> asignaturas;
  QVector<Profesor> profesores;
  QVector<Alumno> alumnos;
  QVector<Plan> plan;
  ResumenImportacion resumen;
};

ImportacionIntercambio::ImportacionIntercambio(const data::Databases& bases, const QString& carpeta)
    : bases_(bases), d_(std::make_unique<Datos>()) {
  // A reference into the pending data, so the counts grow along with the lists they describe.
  ResumenImportacion& res = d_->resumen;
  // All the tables are read before the first comparison. One that isn't in the folder tests false
  // below, and its section is skipped without counting as a change.
  const TablasLeidas leidas = LeerTablasIntercambio(carpeta);

  if (leidas.Asignaturas) {
    auto s = data::openTable(bases, data::kTavDatos, u("ASIGNOM"), u("COD"));
    for (const AsignaturaT& t : *leidas.Asignaturas) {
      Datos::Asignatura a{t.Cod, t.CodLargo, t.Nombre, false};
      // Three outcomes: no such code, so a new subject; same name and same long code, so nothing
      // to do; otherwise a change. The name is compared first on purpose: mismoNombre then
      // restores the full stored name even when only the long code differs, and aplicar writes it
      // back uncut.
      if (!s->findKey(a.Cod)) {
        a.nueva = true;
        ++res.asignaturasNuevas;
      } else if (mismoNombre(data::text(*s, u("ASIGNATURA")), &a.Nombre) &&
                 data::text(*s, u("CODLARGO")) == a.CodLargo) {
        continue;
      } else {
        ++res.asignaturasCambiadas;
      }
      d_->asignaturas << a;
    }
  }

  if (leidas.Profesores) {
    auto s = data::openTable(bases, data::kTavDatos, u("PROFESOR"), u("CLAVE"));
    for (const ProfesorT& t : *leidas.Profesores) {
      Datos::Profesor p{t.Clave, t.Nombre, false};
      // A teacher found here keeps the key it was found by; only the name is compared and later
      // written.
      if (!s->findKey(p.Clave)) {
        // A new teacher takes the tool's abbreviation as its key, when the table has one.
        if (!t.Abrev.isEmpty()) p.Clave = t.Abrev;
        p.nuevo = true;
        ++res.profesoresNuevos;
      } else if (mismoNombre(data::text(*s, u("NOMBRE")), &p.Nombre)) {
        continue;
      } else {
        ++res.profesoresCambiados;
      }
      d_->profesores << p;
    }
  }

  if (leidas.Alumnos) {
    auto alumnos = data::openTable(bases, data::kTavDatos, u("ALUMNOS"), u("EXPED"));
    auto asg = data::openTable(bases, data::kTavDatos, u("ALUMASG"), u("EXPED"));
    for (const AlumnoT& t : *leidas.Alumnos) {
      Datos::Alumno a{t.Exped, t.Grupo, t.Opcion, t.Repite, false, t.Asignaturas};
      // A successful lookup also leaves `alumnos` on the pupil's row, which the comparisons below
      // read. A row with no number or an unknown one is counted and dropped, since an import never
      // creates pupils.
      if (a.Exped.isEmpty() || !alumnos->findKey(a.Exped)) {
        ++res.alumnosSinFicha;
        continue;
      }
      a.cambiaGrupo = data::text(*alumnos, u("GRUPO")) != a.Grupo;
      bool cambia = a.cambiaGrupo || data::text(*alumnos, u("OPCION")) != a.Opcion ||
                    alumnos->field(u("REPITE"))->asBoolean() != a.Repite;
      asg->setRange(a.Exped, a.Exped);
      // For each imported subject the pupil's rows are searched from the start and only the first
      // with that code is compared. If the pupil has MAT in division A and the table says B, the
      // pupil has changed; an imported code the pupil doesn't take is ignored, because subjects
      // are neither added nor removed here.
      for (const auto& [cod, div] : a.Asignaturas) {
        for (bool h = asg->first() && !asg->isEmpty(); h; h = asg->next()) {
          if (data::text(*asg, u("ASIG")) != cod) continue;
          if (data::text(*asg, u("DIV")) != div) cambia = true;
          break;
        }
      }
      if (!cambia) continue;
      ++res.alumnosCambiados;
      d_->alumnos << a;
    }
  }

  if (leidas.Plan) {
    auto s = data::openTable(bases, data::kTavDatos, u("ASIGCUR"), u("NIVCURASIG"));
    for (const PlanT& t : *leidas.Plan) {
      Datos::Plan p{t.Nivel, t.Curso, t.Asig, QString(), t.Horas, false};
      // The study plan keys its rows by the parts run together without their blanks, as the
      // set-up writes them; padded keys would never meet and every row would come in twice.
      p.Clave = p.Nivel + p.Curso + p.Asig;
      // Only the hours are compared afterwards: level, course and subject make up the key, so a
      // row that is found already agrees on them.
      if (!s->findKey(p.Clave)) {
        p.nuevo = true;
        ++res.planNuevo;
      } else if (s->field(u("HORAS"))->asFloat() == p.Horas) {
        continue;
      } else {
        ++res.planCambiado;
      }
      d_->plan << p;
    }
  }
}

// Defined here because Datos is only declared in the header, and unique_ptr needs the complete
// type to delete it.
ImportacionIntercambio::~ImportacionIntercambio() = default;

const ResumenImportacion& ImportacionIntercambio::resumen() const { return d_->resumen; }

// Each step opens its own tables for writing and closes them before the next one begins. Rows are
// looked up again by key instead of by a remembered position, since other workstations may have
// changed the tables after the constructor read them.
void ImportacionIntercambio::aplicar(QStringList& hecho) {
  if (!d_->asignaturas.isEmpty()) {
    auto t =
        data::openTable(bases_, data::kTavDatos, u("ASIGNOM"), u("COD"), data::Access::Writable);
    for (const auto& a : d_->asignaturas) {
      // The choice between editing and appending follows the table as it stands now, not the flag
      // set by the constructor. The key is written only on a new row.
      if (t->findKey(a.Cod)) {
        t->edit();
      } else {
        t->append();
        t->field(u("COD"))->setValue(a.Cod);
      }
      t->field(u("CODLARGO"))->setValue(a.CodLargo);
      t->field(u("ASIGNATURA"))->setValue(a.Nombre);
      t->post();
    }
    hecho << QStringLiteral("Asignaturas importadas: %1").arg(d_->asignaturas.size());
  }
  if (!d_->profesores.isEmpty()) {
    auto t =
        data::openTable(bases_, data::kTavDatos, u("PROFESOR"), u("CLAVE"), data::Access::Writable);
    // Every teacher row to change is locked before the first is written: either all of them
    // are written or, when another workstation holds one, none.
    data::WriteBatch lote(*t);
    // A first pass only collects record numbers, because the locks have to be asked for in one
    // call before any row is edited.
    std::vector<std::uint32_t> filas;
    for (const auto& p : d_->profesores)
      if (!p.nuevo && t->findKey(p.Clave)) filas.push_back(t->recno());
    lote.lockRows(filas);
    for (const auto& p : d_->profesores) {
      // Searched again, as the first pass left the cursor on another row. A teacher whose row has
      // gone in the meantime is appended under the same key.
      if (!p.nuevo && t->findKey(p.Clave)) {
        t->edit();
      } else {
        t->append();
        t->field(u("CLAVE"))->setValue(p.Clave);
      }
      t->field(u("NOMBRE"))->setValue(p.Nombre);
      t->post();
    }
    hecho << QStringLiteral("Profesores importados: %1").arg(d_->profesores.size());
  }
  if (!d_->alumnos.isEmpty()) {
    auto alumnos =
        data::openTable(bases_, data::kTavDatos, u("ALUMNOS"), u("EXPED"), data::Access::Writable);
    auto asg =
        data::openTable(bases_, data::kTavDatos, u("ALUMASG"), u("EXPED"), data::Access::Writable);
    for (const auto& a : d_->alumnos) {
      // A pupil removed since the comparison is skipped: the exchange data holds too little to
      // make a full record.
      if (!alumnos->findKey(a.Exped)) continue;
      alumnos->edit();
      // The group goes in before EscribeClavesAlumno is called and everything is saved by the same
      // post, so the keys match the new group and no reader sees one without the other.
      alumnos->field(u("GRUPO"))->setValue(a.Grupo);
      alumnos->field(u("OPCION"))->setValue(a.Opcion);
      alumnos->field(u("REPITE"))->setValue(a.Repite);
      // The group is part of the stored keys every listing and filter reads.
      if (a.cambiaGrupo) common::EscribeClavesAlumno(*alumnos);
      alumnos->post();
      // The same search the constructor made, now writing. Only rows whose division differs are
      // edited, and the break after the first match means the walk never continues from a row just
      // changed.
      asg->setRange(a.Exped, a.Exped);
      for (const auto& [cod, div] : a.Asignaturas) {
        for (bool h = asg->first() && !asg->isEmpty(); h; h = asg->next()) {
          if (data::text(*asg, u("ASIG")) != cod) continue;
          if (data::text(*asg, u("DIV")) != div) {
            asg->edit();
            asg->field(u("DIV"))->setValue(div);
            asg->post();
          }
          break;
        }
      }
    }
    hecho << QStringLiteral("Alumnos actualizados: %1").arg(d_->alumnos.size());
  }
  if (!d_->plan.isEmpty()) {
    auto t = data::openTable(bases_, data::kTavDatos, u("ASIGCUR"), u("NIVCURASIG"),
                             data::Access::Writable);
    for (const auto& p : d_->plan) {
      // An existing row gets nothing but its hours. A new one also needs every part of its key,
      // both separate and joined.
      if (t->findKey(p.Clave)) {
        t->edit();
      } else {
        t->append();
        t->field(u("COD_NIVEL"))->setValue(p.Nivel);
        t->field(u("ID_CURSO"))->setValue(p.Curso);
        t->field(u("NIV_CUR"))->setValue(p.Nivel + p.Curso);
        // The field findKey searches by. It must hold exactly the joined form the constructor
        // built, for instance "ESO1MAT" from "ESO", "1" and "MAT", or the next import would not
        // find the row.
        t->field(u("NIVCURASIG"))->setValue(p.Clave);
        t->field(u("CODASIG"))->setValue(p.Asig);
        // The exchange table says nothing about these three, so a new row starts with all of them
        // on.
        t->field(u("PUNTUA"))->setValue(true);
        t->field(u("VER_ACTAS"))->setValue(true);
        t->field(u("VER_BOLET"))->setValue(true);
      }
      t->field(u("HORAS"))->setValue(p.Horas);
      t->post();
    }
    hecho << QStringLiteral("Horas del plan de estudios importadas: %1").arg(d_->plan.size());
  }
}

}  // namespace tav::exchange
