#include "Resumen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <exception>

#include "core/Formats.h"
#include "dbf/Table.h"
#include "ui/Guard.h"

namespace tav::resumen {

namespace {

QString hash(const QByteArray& bytes) {
  return QString::fromLatin1(
      QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

// A value as the hash takes it: one spelling per value whatever the platform's locale.
QString canonico(const QVariant& v, const Normalizacion& n) {
  if (v.isNull()) return QStringLiteral("\u2205");
  switch (v.typeId()) {
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return n.Fecha(v.toDate());
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case QMetaType::QByteArray: return QStringLiteral("bytes:") + hash(v.toByteArray());
    default: return n.Carpetas(v.toString());
  }
}

// Fields whose value is drawn at random on purpose: the families' web access codes, and the
// users' password hashes, salted afresh each time.
bool alAzar(const QString& tabla, const QString& campo) {
  static const QSet<QString> campos = {
      QStringLiteral("ALUMNOS.P_INTERNET"), QStringLiteral("ALUMNOS.M_INTERNET"),
      QStringLiteral("ALUMNOS.F_INTERNET"), QStringLiteral("ACCESOS.CLAVEHASH")};
  return campos.contains(tabla.toUpper() + u'.' + campo.toUpper());
}

QString lineaTabla(const QString& ruta, const QString& nombre, const Normalizacion& n) {
  dbf::OpenOptions opciones;
  opciones.mode = dbf::OpenMode::ReadOnly;
  const auto t = dbf::Table::open(ruta, opciones);
  QByteArray estructura;
  for (const dbf::FieldDef& f : t->fields())
    estructura += (f.name + u' ' + QChar(char(f.type)) + u' ' + QString::number(f.length) +
                   u' ' + QString::number(f.decimals) + u'\n')
                      .toUtf8();
  const QString base = QFileInfo(nombre).completeBaseName();
  QStringList filas;
  const std::uint32_t total = t->recordCount();
  std::uint32_t borrados = 0;
  for (std::uint32_t recno = 1; recno <= total; ++recno) {
    const dbf::Record r = t->read(recno);
    if (r.isDeleted()) {
      ++borrados;
      continue;
    }
    QString fila;
    for (int i = 0; i < r.fieldCount(); ++i) {
      const QString campo = t->fields()[i].name;
      const QVariant v = r.value(i);
      fila += campo + u'=';
      fila += alAzar(base, campo) && !v.toString().trimmed().isEmpty()
                  ? QStringLiteral("\u00abal azar\u00bb")
                  : canonico(v, n);
      fila += u'\x1f';
    }
    filas << fila;
  }
  // The rows as a set: what they hold, not where they lie in the file (the demonstration writes
  // some tables in an order that varies from one run to the next; every reader goes by a tag).
  filas.sort();
  QCryptographicHash contenido(QCryptographicHash::Sha256);
  for (const QString& f : filas) contenido.addData((f + u'\x1e').toUtf8());
  return QStringLiteral("%1 registros=%2 borrados=%3 campos=%4 estructura=%5 contenido=%6")
      .arg(nombre)
      .arg(total)
      .arg(borrados)
      .arg(t->fields().size())
      .arg(hash(estructura), QString::fromLatin1(contenido.result().toHex().left(16)));
}

}  // namespace

Normalizacion::Normalizacion(QList<std::pair<QString, QString>> carpetas, const QDateTime& desde)
    : carpetas_(std::move(carpetas)), desde_(desde), hasta_(desde) {
  std::sort(carpetas_.begin(), carpetas_.end(),
            [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  Prepara();
}

void Normalizacion::Termina(const QDateTime& hasta) {
  hasta_ = hasta;
  Prepara();
}

namespace {
QString marcaDia(int d) {
  return d == 0 ? QStringLiteral("\u00abHOY\u00bb")
                : QStringLiteral("\u00abHOY%1%2\u00bb").arg(d > 0 ? "+" : "").arg(d);
}
}  // namespace

QString Normalizacion::Fecha(const QDate& fecha) const {
  const qint64 d = desde_.date().daysTo(fecha);
  if (d >= -1 && d <= 1 + desde_.date().daysTo(hasta_.date())) return marcaDia(int(d));
  return fecha.toString(Qt::ISODate);
}

void Normalizacion::Prepara() {
  reglas_.clear();
  // Yesterday and tomorrow too: the demonstration dates its last backup the day before it is
  // written, and a run may cross midnight. A date inside a longer number is not a date.
  const QDate hoy = desde_.date();
  for (int d = -1; d <= 1 + int(hoy.daysTo(hasta_.date())); ++d) {
    const QDate dia = hoy.addDays(d);
    const QString mes = core::monthName(dia.month());
    const QStringList formas = {
        dia.toString(QStringLiteral("dd/MM/yyyy")), dia.toString(QStringLiteral("d/M/yyyy")),
        dia.toString(QStringLiteral("yyyy-MM-dd")), dia.toString(QStringLiteral("dd-MM-yyyy")),
        dia.toString(QStringLiteral("dd.MM.yyyy")), dia.toString(QStringLiteral("dd/MM/yy")),
        QStringLiteral("%1 de %2 de %3").arg(dia.day()).arg(mes.toLower()).arg(dia.year()),
        QStringLiteral("%1 de %2 de %3").arg(dia.day()).arg(mes).arg(dia.year()),
        QStringLiteral("%1 DE %2 DE %3").arg(dia.day()).arg(mes.toUpper()).arg(dia.year())};
    QStringList alternativas;
    for (const QString& f : formas) alternativas << QRegularExpression::escape(f);
    alternativas.removeDuplicates();
    reglas_.append({QRegularExpression(QStringLiteral("(?<!\\d)(?:%1)(?!\\d)")
                                           .arg(alternativas.join(u'|'))),
                    marcaDia(d)});
  }
  // The times of day of the run as the report engine prints TIME, "hh:mm:ss". Not "hh:mm"
  // alone: the listings print times of the data that way (the school buses' stops), and a run
  // at one of them would take that time out of one summary and not of the other.
  QStringList horas;
  for (QDateTime t = desde_.addSecs(-60); t <= hasta_.addSecs(60) && horas.size() < 4000;
       t = t.addSecs(60))
    horas << t.time().toString(QStringLiteral("hh:mm"));
  reglas_.append({QRegularExpression(QStringLiteral("(?<![\\d:])(?:%1):\\d\\d(?![\\d:])")
                                         .arg(horas.join(u'|'))),
                  QStringLiteral("\u00abHORA\u00bb")});
}

QString Normalizacion::Carpetas(QString texto) const {
  for (const auto& [ruta, nombre] : carpetas_)
    if (!ruta.isEmpty()) texto.replace(ruta, nombre);
  return texto;
}

QString Normalizacion::Aplica(QString texto) const {
  texto = Carpetas(texto);
  for (const auto& [regla, marca] : reglas_) texto.replace(regla, marca);
  return texto;
}

QString ResumenTablas(const QList<CarpetaResumen>& carpetas, const Normalizacion& normalizacion) {
  QString out;
  for (const CarpetaResumen& c : carpetas) {
    out += QStringLiteral("-- %1\n").arg(c.titulo);
    QStringList tablas, otros;
    QDirIterator it(c.ruta, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString ruta = it.next();
      const QString nombre = QDir(c.ruta).relativeFilePath(ruta);
      const QString sufijo = it.fileInfo().suffix().toUpper();
      if (sufijo == QLatin1String("DBF"))
        tablas << nombre;
      else if (sufijo != QLatin1String("MDX") && sufijo != QLatin1String("DBT"))
        otros << nombre;
    }
    tablas.sort();
    otros.sort();
    for (const QString& nombre : tablas) {
      try {
        out += lineaTabla(QDir(c.ruta).filePath(nombre), nombre, normalizacion) + u'\n';
      } catch (const std::exception& e) {
        out += QStringLiteral("%1 error: %2\n").arg(nombre, ui::exceptionText(e));
      }
    }
    for (const QString& nombre : otros) {
      QFile f(QDir(c.ruta).filePath(nombre));
      if (!f.open(QIODevice::ReadOnly)) {
        out += QStringLiteral("%1 no se puede leer\n").arg(nombre);
        continue;
      }
      const QByteArray bytes = f.readAll();
      // The key that encrypts the workstation's mail password is drawn at random.
      if (QFileInfo(nombre).fileName().compare(QLatin1String("TAVCORREO.KEY"), Qt::CaseInsensitive) == 0) {
        out += QStringLiteral("%1 bytes=%2 contenido=\u00abal azar\u00bb\n").arg(nombre).arg(bytes.size());
        continue;
      }
      // Latin-1 keeps every byte: the normalisation changes only what it recognises.
      const QByteArray normal = normalizacion.Aplica(QString::fromLatin1(bytes)).toLatin1();
      out += QStringLiteral("%1 bytes=%2 contenido=%3\n").arg(nombre).arg(normal.size()).arg(hash(normal));
    }
  }
  return out;
}

}  // namespace tav::resumen
