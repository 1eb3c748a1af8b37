/*
 * Groups the pupils of one or more schools into families and stores the family number in
 * COD_FAMILIA of their ALUMNOS rows. ProponeFamilias reads the folders into memory, keeps the
 * numbers already given and adds the pupils that hermanos finds related. The proposal can go to a
 * table through EscribeTablaFamilias and come back through LeeTablaFamilias; EscribeFamilias
 * writes it to the schools. That write locks the rows it will change, records the job as pending
 * work and then updates them. The handler registered at the end repeats a recorded job, and rows
 * already holding their number are skipped.
 */
#include "pupils/matricula/Hermanos.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <map>
#include <memory>

#include "common/AnosEscolares.h"
#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "common/TableSchema.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "pupils/ficha/AltaBajaAlumno.h"

namespace tav::pupils {

using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

namespace {

// EscribeFamilias records the job under this name and registrarTrabajoFamilias registers its
// handler under it, so both must use the same one.
const QString kTrabajoFamilias = QStringLiteral("EscribeFamilias");

QString txt(const Record& r, const char* campo) {
  return r.value(QLatin1String(campo)).toString().trimmed();
}

// codigo is the family number read from the row, with 0 or less taken as none; fila.Familia is
// filled when the pupil is listed.
struct Alumno {
  FilaFamilia fila;
  int codigo = 0;
  bool conPadre = false, conMadre = false;
};

// The number alone does not tell pupils apart, as two schools may use the same one. The path is
// cleaned so that "C:/A/" and "C:/A" give one key.
QString clave(const QString& carpeta, const QString& exped) {
  return QDir::cleanPath(carpeta) + QLatin1Char('|') + exped;
}

// The bank account of each pupil's first payer (in EXPED order), all its parts run together.
QHash<QString, QString> cuentas(const QString& carpeta) {
  QHash<QString, QString> out;
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("PAGADOR"));
  if (!Table::exists(ruta)) return out;
  auto t = Table::open(ruta, {OpenMode::ReadOnly});
  dbf::Cursor c(*t, QStringLiteral("EXPED"));
  for (std::uint32_t n : c.snapshot()) {
    const Record r = t->read(n);
    const QString e = txt(r, "EXPED");
    // An empty account is inserted too, so this test holds the pupil to the first payer even when
    // that one has no account.
    if (out.contains(e)) continue;
    const QString cuenta = txt(r, "CUENTA");
    // Without CUENTA the other parts are dropped: on their own they would make unrelated pupils
    // seem to share an account.
    out.insert(e, cuenta.isEmpty() ? QString()
                                   : txt(r, "ENTIDAD") + txt(r, "OFICINA") + txt(r, "CONTROL") +
                                         cuenta);
  }
  return out;
}

QVector<Alumno> leeAlumnos(const CarpetaCentro& c) {
  const QHash<QString, QString> deCuentas = cuentas(c.Carpeta);
  auto t = Table::open(QDir(c.Carpeta).filePath(QStringLiteral("ALUMNOS")), {OpenMode::ReadOnly});
  dbf::Cursor orden(*t, QStringLiteral("EXPED"));
  QVector<Alumno> out;
  for (std::uint32_t n : orden.snapshot()) {
    const Record r = t->read(n);
    Alumno a;
    a.fila.Exped = txt(r, "EXPED");
    a.fila.Centro = c.Centro;
    a.fila.Carpeta = c.Carpeta;
    a.fila.Alumno = txt(r, "APELLIDO1") + QLatin1Char(' ') + txt(r, "APELLIDO2") +
                    QStringLiteral(", ") + txt(r, "NOMBRE");
    a.fila.Cuenta = deCuentas.value(a.fila.Exped);
    a.fila.Telefono = txt(r, "TELEFONO");
    a.fila.Domicilio = txt(r, "DIRECCION") + txt(r, "NUM_VIA") + txt(r, "PISO") + txt(r, "PUERTA");
    a.fila.Padre = txt(r, "APELLPADRE") + QStringLiteral(", ") + txt(r, "NOMPADRE");
    a.fila.Madre = txt(r, "APELLMADRE") + QStringLiteral(", ") + txt(r, "NOMMADRE");
    // Two blank names still give ", ", so that text marks an absent parent. Without the flags,
    // pupils with no father recorded would seem to have the same one.
    a.conPadre = a.fila.Padre != QLatin1String(", ");
    a.conMadre = a.fila.Madre != QLatin1String(", ");
    a.codigo = int(qRound64(r.value(QStringLiteral("COD_FAMILIA")).toDouble()));
    out.push_back(a);
  }
  return out;
}

// A shared account is enough by itself. Failing that, telephone and address must both agree, and
// the father or the mother as well. Blank values do not count as agreeing; testing a alone
// suffices, since b has to equal it.
bool hermanos(const Alumno& a, const Alumno& b) {
  if (!a.fila.Cuenta.isEmpty() && a.fila.Cuenta == b.fila.Cuenta) return true;
  return !a.fila.Telefono.isEmpty() && a.fila.Telefono == b.fila.Telefono &&
         !a.fila.Domicilio.isEmpty() && a.fila.Domicilio == b.fila.Domicilio &&
         ((a.conPadre && a.fila.Padre == b.fila.Padre) ||
          (a.conMadre && a.fila.Madre == b.fila.Madre));
}

// A pupil row to write: folder, number, family.
struct Escritura {
  QString carpeta, exped;
  int familia;
};

// Each school's folder as the record carries it: below the installation.
QStringList argumentos(const common::ContextoPrincipal& p, const QVector<Escritura>& e) {
  // Three texts per row, in the order in which registrarTrabajoFamilias reads them back; a change
  // here must be made there too.
  QStringList out;
  for (const Escritura& x : e)
    out << common::CarpetaParaRegistro(p, x.carpeta) << x.exped << QString::number(x.familia);
  return out;
}

// Every pupil row found and locked, or a throw with nothing written; then, once Antes has run
// (the work recorded), each written. Returns the rows that got a new code.
int escribe(const QVector<Escritura>& escrituras, const std::function<void()>& Antes) {
  // One open table per folder, however many of its pupils are written. The rows below keep plain
  // pointers to these tables, valid because the map holds them until the function ends.
  std::map<QString, std::unique_ptr<Table>> tablas;
  struct Fila {
    Table* t;
    std::uint32_t n;
    int familia;
  };
  std::vector<Fila> filas;
  // Declared after tablas and filas and so destroyed before them: the locks are released while the
  // tables are still open, on a normal return and on a throw alike.
  struct Desbloqueo {
    std::vector<Fila>& f;
    ~Desbloqueo() {
      for (const Fila& x : f) x.t->unlockRecord(x.n);
    }
  } desbloqueo{filas};
  for (const Escritura& e : escrituras) {
    std::unique_ptr<Table>& t = tablas[QDir::cleanPath(e.carpeta)];
    if (!t) t = Table::open(QDir(e.carpeta).filePath(QStringLiteral("ALUMNOS")), {OpenMode::Shared});
    const QVector<std::uint32_t> n = FilasDeExpediente(*t, QStringLiteral("EXPED"), e.exped);
    if (n.isEmpty()) continue;  // a pupil deleted since the search
    const int actual = int(qRound64(t->read(n.first()).value(QStringLiteral("COD_FAMILIA")).toDouble()));
    // Rows that already have the number are neither locked nor counted, and a job run again goes
    // on with what is left.
    if (actual == e.familia) continue;
    // Locked before it joins filas, so when this throws, desbloqueo releases just the rows that
    // were really locked.
    t->lockRecord(n.first());  // throws when another workstation is editing the pupil
    filas.push_back({t.get(), n.first(), e.familia});
  }
  // Comes after the last lock and before the first write: a lock refused above leaves nothing
  // recorded, and a run stopped between two writes has its job on record.
  if (Antes) Antes();
  for (const Fila& f : filas) {
    // Read again under the lock, so that the update starts from what another workstation may have
    // saved since the first read.
    Record r = f.t->read(f.n);
    r.setValue(QStringLiteral("COD_FAMILIA"), f.familia);
    f.t->update(r);
  }
  return int(filas.size());
}

}  // namespace

// Takes the folders of the current year (p.Ano) alone, in the order of IdCentros; a centre without
// one is left out silently. A centre that CENTROS does not list goes by its identifier.
QVector<CarpetaCentro> CarpetasDeCentros(const common::ContextoPrincipal& p,
                                         const QStringList& IdCentros) {
  const QVector<common::AnoEscolar> anos = common::AnosEscolares(p);
  // The centres' names, from CENTROS of the program folder.
  QHash<QString, QString> nombres;
  const QString centros = QDir(p.PathPrograma).filePath(QStringLiteral("CENTROS"));
  if (Table::exists(centros)) {
    auto t = Table::open(centros, {OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
      if (!t->isDeleted(n)) {
        const Record r = t->read(n);
        nombres.insert(txt(r, "ID_CENTRO"), txt(r, "NOMBRE"));
      }
  }
  QVector<CarpetaCentro> out;
  for (const QString& id : IdCentros)
    for (const common::AnoEscolar& a : anos)
      if (a.IdCentro == id.trimmed() && a.Ano == p.Ano)
        out.push_back({a.Carpeta, nombres.value(a.IdCentro, a.IdCentro)});
  return out;
}

// Works in two passes: the first lists the pupils that already have a number and finds the
// highest, the second compares pairs. With 7 as the highest, an unlisted pupil related to one of
// family 5 gets 5, and two unlisted pupils related to each other both get 8. A pupil with neither
// number nor match is left out of the result.
QVector<FilaFamilia> ProponeFamilias(const QVector<CarpetaCentro>& Carpetas,
                                     const std::function<void(int, int)>& Avance) {
  QVector<QVector<Alumno>> porCarpeta;
  int total = 0;
  for (const CarpetaCentro& c : Carpetas) {
    porCarpeta << leeAlumnos(c);
    total += int(porCarpeta.back().size());
  }
  QVector<FilaFamilia> out;
  QHash<QString, int> listados;  // (folder, number) -> its row
  const auto lista = [&](const Alumno& a, int familia) {
    // size() is read before the push, when it is the position the new row is about to take.
    listados.insert(clave(a.fila.Carpeta, a.fila.Exped), int(out.size()));
    out.push_back(a.fila);
    out.back().Familia = familia;
  };
  int mayor = 0;
  for (const QVector<Alumno>& alumnos : porCarpeta)
    for (const Alumno& a : alumnos) {
      // The highest number is sought through all the folders before a new one is given, so ++mayor
      // cannot repeat a number in use in a folder that is compared later.
      mayor = std::max(mayor, a.codigo);
      if (a.codigo > 0 && !listados.contains(clave(a.fila.Carpeta, a.fila.Exped))) lista(a, a.codigo);
    }
  int hechos = 0;
  for (int i = 0; i < porCarpeta.size(); ++i)
    for (const Alumno& a : porCarpeta[i]) {
      // Starting at i compares two different folders once. Within a single folder a related pair
      // comes up twice, and the second time both are already listed.
      for (int j = i; j < porCarpeta.size(); ++j)
        for (const Alumno& b : porCarpeta[j]) {
          if (&a == &b || !hermanos(a, b)) continue;
          const QString ka = clave(a.fila.Carpeta, a.fila.Exped);
          const QString kb = clave(b.fila.Carpeta, b.fila.Exped);
          // Two pupils who both have a family keep it even when the numbers differ: families are
          // extended here, not merged.
          if (listados.contains(ka) && listados.contains(kb)) continue;
          // A pupil not listed yet joins the family of the one listed, or both start a new one.
          const int familia = listados.contains(ka)   ? out[listados.value(ka)].Familia
                              : listados.contains(kb) ? out[listados.value(kb)].Familia
                                                      : ++mayor;
          if (!listados.contains(ka)) lista(a, familia);
          if (!listados.contains(kb)) lista(b, familia);
        }
      // Reported once per pupil of the outer loop, so the last call has hechos equal to total.
      if (Avance) Avance(++hechos, total);
    }
  return out;
}

void EscribeTablaFamilias(const QString& Ruta, const QVector<FilaFamilia>& Filas) {
  using dbf::FieldDef;
  // FAMILIA, EXPED and DIRCENTRO must survive the round trip through the table, because
  // EscribeFamilias finds the pupil again by folder and number.
  dbf::TableDef def;
  def.fields = {FieldDef::N(QStringLiteral("FAMILIA"), 6),    FieldDef::C(QStringLiteral("CENTRO"), 50),
                FieldDef::C(QStringLiteral("ALUMNO"), 50),    FieldDef::C(QStringLiteral("CUENTA"), 20),
                FieldDef::C(QStringLiteral("TELEFONO"), 12),  FieldDef::C(QStringLiteral("DOMICILIO"), 50),
                FieldDef::C(QStringLiteral("PADRE"), 50),     FieldDef::C(QStringLiteral("MADRE"), 50),
                FieldDef::C(QStringLiteral("EXPED"), 20),     FieldDef::C(QStringLiteral("DIRCENTRO"), 254)};
  for (const char* tag : {"FAMILIA", "EXPED", "ALUMNO"})
    def.tags << common::makeTag(QLatin1String(tag), QLatin1String(tag), false, false);
  Table::create(Ruta, def);
  auto t = Table::open(Ruta, {OpenMode::Exclusive});
  for (const FilaFamilia& f : Filas) {
    Record r = t->blank();
    r.setValue(QStringLiteral("FAMILIA"), f.Familia);
    r.setValue(QStringLiteral("CENTRO"), f.Centro);
    r.setValue(QStringLiteral("ALUMNO"), f.Alumno);
    r.setValue(QStringLiteral("CUENTA"), f.Cuenta);
    r.setValue(QStringLiteral("TELEFONO"), f.Telefono);
    r.setValue(QStringLiteral("DOMICILIO"), f.Domicilio);
    r.setValue(QStringLiteral("PADRE"), f.Padre);
    r.setValue(QStringLiteral("MADRE"), f.Madre);
    r.setValue(QStringLiteral("EXPED"), f.Exped);
    r.setValue(QStringLiteral("DIRCENTRO"), f.Carpeta);
    t->append(r);
  }
}

// Telephone, address, account and parents stay empty in the rows returned: EscribeFamilias does
// not use them, but writing these rows to a table again would lose them.
QVector<FilaFamilia> LeeTablaFamilias(const QString& Ruta) {
  QVector<FilaFamilia> out;
  auto t = Table::open(Ruta, {OpenMode::ReadOnly});
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    // A pupil whose row was deleted from the table drops out here, and EscribeFamilias then leaves
    // that pupil's number alone.
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    FilaFamilia f;
    f.Familia = int(qRound64(r.value(QStringLiteral("FAMILIA")).toDouble()));
    f.Centro = txt(r, "CENTRO");
    f.Alumno = txt(r, "ALUMNO");
    f.Exped = txt(r, "EXPED");
    f.Carpeta = txt(r, "DIRCENTRO");
    out.push_back(f);
  }
  return out;
}

int EscribeFamilias(common::ContextoPrincipal& p, const QVector<FilaFamilia>& Filas) {
  QVector<Escritura> e;
  for (const FilaFamilia& f : Filas) e.push_back({f.Carpeta, f.Exped, f.Familia});
  std::unique_ptr<common::TrabajoPendiente> trabajo;
  // escribe either runs the callback or throws before it, so trabajo is set when Terminado is
  // reached. The job carries the whole of e, rows already up to date included, since a repeat
  // sorts those out again.
  const int escritas = escribe(e, [&] {
    trabajo = std::make_unique<common::TrabajoPendiente>(p.PathDatos, kTrabajoFamilias,
                                                         argumentos(p, e), &p.Raiz);
  });
  trabajo->Terminado();
  return escritas;
}

void registrarTrabajoFamilias(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoFamilias, [](common::ContextoPrincipal& p, const QStringList& a) {
    // A list cut in the middle of a group is refused before anything is written, as its last row
    // would lack a number or a family.
    if (a.size() % 3 != 0)
      throw core::UserError(QStringLiteral("Escritura de familias pendiente incompleta"));
    QVector<Escritura> e;
    for (int i = 0; i < a.size(); i += 3)
      e.push_back({common::CarpetaDeRegistro(p, a[i]), a[i + 1], a[i + 2].toInt()});
    // Passes no callback because the job being repeated is already on record.
    escribe(e, {});
  });
}

}  // namespace tav::pupils
