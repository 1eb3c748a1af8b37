#include "data/PictureMask.h"

namespace tav::data {

struct PictureMask::Item {
  enum Kind {
    Digit,
    UpperLetter,
    UpperAny,
    Letter,
    Any,
    Literal,
    Optional,
    Repeat,
    Choice
  } kind = Literal;
  QChar ch;                                // Literal
  int count = -1;                          // Repeat: -1 = any number of times
  std::vector<Item> inner;                 // Optional: its sequence; Repeat: one item
  std::vector<std::vector<Item>> choices;  // Choice: one sequence per alternative
};

namespace {

using Item = PictureMask::Item;

// Parses items until the end, or until the closer of the group being read: "]" of an optional
// group (consumed here), or "," and "}" of a choice (left for the caller).
enum class Inside { Nothing, Brackets, Braces };
std::vector<Item> parseSequence(const QString& p, int& i, Inside inside);

bool parseItem(const QString& p, int& i, Item& out) {
  if (i >= p.size()) return false;
  const QChar c = p.at(i++);
  switch (c.unicode()) {
    case '#':
      out.kind = Item::Digit;
      return true;
    case '&':
      out.kind = Item::UpperLetter;
      return true;
    case '!':
      out.kind = Item::UpperAny;
      return true;
    case '?':
      out.kind = Item::Letter;
      return true;
    case '@':
      out.kind = Item::Any;
      return true;
    case ';':
      out.kind = Item::Literal;
      out.ch = i < p.size() ? p.at(i++) : QChar(u';');
      return true;
    case '[':
      out.kind = Item::Optional;
      out.inner = parseSequence(p, i, Inside::Brackets);
      return true;
    case '{':
      out.kind = Item::Choice;
      for (;;) {
        out.choices.push_back(parseSequence(p, i, Inside::Braces));
        if (i >= p.size()) break;
        if (p.at(i++) == u'}') break;  // else a comma: the next alternative
      }
      return true;
    case '*': {
      out.kind = Item::Repeat;
      int n = -1;
      while (i < p.size() && p.at(i).isDigit() && p.at(i).unicode() < 128) {
        n = (n < 0 ? 0 : n * 10) + (p.at(i).unicode() - '0');
        ++i;
      }
      out.count = n;
      Item next;
      if (!parseItem(p, i, next)) {  // a trailing '*' repeats nothing: read it as a literal
        out = Item{};
        out.ch = u'*';
        return true;
      }
      out.inner.push_back(std::move(next));
      return true;
    }
    default:
      out.kind = Item::Literal;
      out.ch = c;
      return true;
  }
}

std::vector<Item> parseSequence(const QString& p, int& i, Inside inside) {
  std::vector<Item> seq;
  while (i < p.size()) {
    if (inside == Inside::Brackets && p.at(i) == u']') {
      ++i;
      return seq;
    }
    if (inside == Inside::Braces && (p.at(i) == u',' || p.at(i) == u'}')) return seq;
    Item it;
    if (!parseItem(p, i, it)) break;
    seq.push_back(std::move(it));
  }
  return seq;
}

bool acceptsChar(const Item& it, QChar c, QChar* stored) {
  switch (it.kind) {
    case Item::Digit:
      *stored = c;
      return c.unicode() >= '0' && c.unicode() <= '9';
    case Item::UpperLetter:
      *stored = c.toUpper();
      return c.isLetter();
    case Item::UpperAny:
      *stored = c.toUpper();
      return true;
    case Item::Letter:
      *stored = c;
      return c.isLetter();
    case Item::Any:
      *stored = c;
      return true;
    case Item::Literal:
      *stored = c;
      return c == it.ch;
    default:
      return false;
  }
}

// The mask runs as a small program over the text (a Pike machine: every alternative advances
// in step, so a long run of optional items costs linear time, not exponential backtracking).
struct Instr {
  enum Op { Char, Split, Jump, Match } op = Match;
  const Item* item = nullptr;  // Char
  int x = 0, y = 0;            // Split: x preferred; Jump: x
};

void compile(const std::vector<Item>& seq, std::vector<Instr>& prog);

void compileItem(const Item& it, std::vector<Instr>& prog) {
  switch (it.kind) {
    case Item::Optional: {
      const int split = int(prog.size());
      prog.push_back({Instr::Split});
      prog[split].x = split + 1;
      compile(it.inner, prog);
      prog[split].y = int(prog.size());
      break;
    }
    case Item::Choice: {
      // Split to each alternative in turn; every alternative jumps past the others.
      std::vector<int> jumps;
      for (std::size_t a = 0; a < it.choices.size(); ++a) {
        int split = -1;
        if (a + 1 < it.choices.size()) {
          split = int(prog.size());
          prog.push_back({Instr::Split});
          prog[split].x = split + 1;
        }
        compile(it.choices[a], prog);
        if (a + 1 < it.choices.size()) {
          jumps.push_back(int(prog.size()));
          prog.push_back({Instr::Jump});
          prog[split].y = int(prog.size());
        }
      }
      for (int j : jumps) prog[j].x = int(prog.size());
      break;
    }
    case Item::Repeat:
      if (it.count >= 0) {
        for (int n = 0; n < it.count; ++n) compileItem(it.inner.front(), prog);
      } else {
        const int split = int(prog.size());
        prog.push_back({Instr::Split});
        prog[split].x = split + 1;
        compileItem(it.inner.front(), prog);
        prog.push_back({Instr::Jump, nullptr, split});
        prog[split].y = int(prog.size());
      }
      break;
    default:
      prog.push_back({Instr::Char, &it});
  }
}

void compile(const std::vector<Item>& seq, std::vector<Instr>& prog) {
  for (const Item& it : seq) compileItem(it, prog);
}

struct Thread {
  int pc;
  QString out;
};

// Adds the thread and everything reachable from it without reading, in priority order.
void addThread(const std::vector<Instr>& prog, std::vector<Thread>& list, std::vector<int>& seen,
               int step, int pc, const QString& out) {
  if (seen[pc] == step) return;
  seen[pc] = step;
  const Instr& in = prog[pc];
  if (in.op == Instr::Jump) return addThread(prog, list, seen, step, in.x, out);
  if (in.op == Instr::Split) {
    addThread(prog, list, seen, step, in.x, out);
    return addThread(prog, list, seen, step, in.y, out);
  }
  list.push_back({pc, out});
}

bool runProgram(const std::vector<Instr>& prog, const QString& text, QString* result) {
  std::vector<int> seen(prog.size(), -1);
  std::vector<Thread> current, next;
  int step = 0;
  addThread(prog, current, seen, step, 0, QString());
  for (int pos = 0; pos < text.size() && !current.empty(); ++pos) {
    ++step;
    next.clear();
    for (const Thread& t : current) {
      const Instr& in = prog[t.pc];
      if (in.op != Instr::Char) continue;
      QChar stored;
      if (acceptsChar(*in.item, text.at(pos), &stored))
        addThread(prog, next, seen, step, t.pc + 1, t.out + stored);
    }
    std::swap(current, next);
  }
  for (const Thread& t : current)
    if (prog[t.pc].op == Instr::Match) {
      if (result) *result = t.out;
      return true;
    }
  return false;
}

}  // namespace

PictureMask::PictureMask(const QString& picture) : picture_(picture) {
  int i = 0;
  items_ = std::make_shared<const std::vector<Item>>(parseSequence(picture, i, Inside::Nothing));
}

bool PictureMask::run(const QString& text, QString* out) const {
  if (!items_) {
    if (out) *out = text;
    return true;
  }
  std::vector<Instr> prog;
  compile(*items_, prog);
  prog.push_back({Instr::Match});
  return runProgram(prog, text, out);
}

bool PictureMask::matches(const QString& text) const { return run(text, nullptr); }

QString PictureMask::normalise(const QString& text) const {
  QString out;
  if (!run(text, &out)) return QString();
  if (out.isNull()) out = QStringLiteral("");  // fits, but empty: still not the null "no fit"
  return out;
}

}  // namespace tav::data
