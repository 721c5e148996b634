// Decoding and encoding of Windows 3.1 binary dialog templates.
#include "win16/formats/dialog_template.h"

#include <cctype>

namespace win16::formats {

namespace {

// A cursor over the template bytes that refuses to step past the end.
class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

  bool Byte(BYTE& v) {
    // Since pos_ never passes size_, each read can compare the bytes it needs with the end before
    // touching data_.
    if (pos_ + 1 > size_)
      return false;
    v = data_[pos_++];
    return true;
  }
  bool Word(WORD& v) {
    if (pos_ + 2 > size_)
      return false;
    // The low byte comes first: bytes 0x34 0x12 give 0x1234.
    v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool Short(int16_t& v) {
    WORD w;
    if (!Word(w))
      return false;
    v = static_cast<int16_t>(w);
    return true;
  }
  bool Dword(DWORD& v) {
    WORD lo, hi;
    if (!Word(lo) || !Word(hi))
      return false;
    v = static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
    return true;
  }
  // Consumes the terminating NUL but leaves it out of `s`. If the data ends before a NUL, it
  // returns false with the cursor at the end and the partial text still in `s`.
  bool Text(std::string& s) {
    s.clear();
    while (pos_ < size_) {
      char c = static_cast<char>(data_[pos_++]);
      if (c == '\0')
        return true;
      s.push_back(c);
    }
    return false;
  }
  bool Peek(BYTE& v) const {
    if (pos_ >= size_)
      return false;
    v = data_[pos_];
    return true;
  }
  // A count of 0 succeeds, even at the end of the data, and empties `out`.
  bool Bytes(size_t n, std::vector<BYTE>& out) {
    if (pos_ + n > size_)
      return false;
    out.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }

  size_t Position() const { return pos_; }

  // A name field: 0xFF followed by a 16-bit ordinal, else a NUL-terminated text.
  bool Name(TemplateName& name) {
    // Peek leaves the byte in place, because when it isn't the 0xFF marker it is already the first
    // character of the text, or the NUL of an empty one.
    BYTE first;
    if (!Peek(first))
      return false;
    name = TemplateName{};
    if (first == 0xFF) {
      ++pos_;
      name.isOrdinal = true;
      return Word(name.ordinal);
    }
    return Text(name.text);
  }

 private:
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
};

TemplateError ParseItem(Reader& r, DialogItemTemplate& item) {
  if (!r.Short(item.x) || !r.Short(item.y) || !r.Short(item.cx) || !r.Short(item.cy) ||
      !r.Word(item.id) || !r.Dword(item.style))
    return TemplateError::Truncated;
  BYTE first;
  if (!r.Peek(first))
    return TemplateError::Truncated;
  // A set high bit means a one-byte class code; any lower value is the first character of a
  // spelled-out class name, so it is only peeked at and left for Text to read.
  if (first & 0x80) {
    // This can't fail, since the Peek above found a byte; it moves the cursor past the code.
    r.Byte(first);
    const char* name = PredefinedClassName(first);
    if (!name)
      return TemplateError::BadClassCode;
    item.className = name;
  } else if (!r.Text(item.className)) {
    return TemplateError::Truncated;
  }
  if (!r.Name(item.text))
    return TemplateError::Truncated;
  BYTE extraCount;
  if (!r.Byte(extraCount) || !r.Bytes(extraCount, item.extra))
    return TemplateError::Truncated;
  return TemplateError::None;
}

}  // namespace

const char* PredefinedClassName(BYTE code) {
  switch (code) {
    case 0x80:
      return "BUTTON";
    case 0x81:
      return "EDIT";
    case 0x82:
      return "STATIC";
    case 0x83:
      return "LISTBOX";
    case 0x84:
      return "SCROLLBAR";
    case 0x85:
      return "COMBOBOX";
    default:
      return nullptr;
  }
}

BYTE PredefinedClassCode(const std::string& className) {
  std::string upper;
  for (char c : className) {
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Relies on the codes from kClassButton to kClassComboBox being contiguous and each having a
  // name, as a null name would break the comparison. "Edit" becomes "EDIT" and matches at 0x81.
  for (BYTE code = kClassButton; code <= kClassComboBox; ++code) {
    if (upper == PredefinedClassName(code))
      return code;
  }
  // 0 can't be mistaken for a class code, because those start at 0x80; PutItem uses it as "write
  // the name instead".
  return 0;
}

TemplateError ParseDialogTemplate(const BYTE* data, size_t size, DialogTemplate& out,
                                  size_t* used) {
  // Resetting first means nothing from an earlier parse survives in `out`, even when `data` is
  // null.
  out = DialogTemplate{};
  if (!data)
    return TemplateError::Null;
  Reader r(data, size);
  BYTE count;
  if (!r.Dword(out.style) || !r.Byte(count) || !r.Short(out.x) || !r.Short(out.y) ||
      !r.Short(out.cx) || !r.Short(out.cy))
    return TemplateError::Truncated;
  // The menu field is a single 0 byte when there is none, which the text form covers.
  if (!r.Name(out.menu) || !r.Text(out.className) || !r.Text(out.caption))
    return TemplateError::Truncated;
  // The font fields exist only when this bit is set; without it the next bytes already belong to
  // the first item.
  if (out.style & kDsSetFont) {
    out.hasFont = true;
    if (!r.Word(out.pointSize) || !r.Text(out.faceName))
      return TemplateError::Truncated;
  }
  // The count came from one byte, so at most 255 items are allocated before any of them has been
  // read.
  out.items.resize(count);
  for (auto& item : out.items) {
    TemplateError e = ParseItem(r, item);
    if (e != TemplateError::None) {
      // A failed item discards all items, so the caller never sees a partly decoded list; the
      // header fields read so far stay in `out`.
      out.items.clear();
      return e;
    }
  }
  // Reached only on success; after an error `*used` keeps the caller's value.
  if (used)
    *used = r.Position();
  return TemplateError::None;
}

namespace {

void PutWord(std::vector<BYTE>& out, WORD v) {
  out.push_back(static_cast<BYTE>(v & 0xFF));
  out.push_back(static_cast<BYTE>(v >> 8));
}

void PutDword(std::vector<BYTE>& out, DWORD v) {
  PutWord(out, static_cast<WORD>(v & 0xFFFF));
  PutWord(out, static_cast<WORD>(v >> 16));
}

void PutText(std::vector<BYTE>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

void PutName(std::vector<BYTE>& out, const TemplateName& name) {
  if (name.isOrdinal) {
    out.push_back(0xFF);
    PutWord(out, name.ordinal);
  } else {
    PutText(out, name.text);
  }
}

void PutItem(std::vector<BYTE>& out, const DialogItemTemplate& item) {
  // The cast keeps the bit pattern of a negative coordinate: -1 is written as 0xFFFF, and
  // Reader::Short turns it back into -1.
  PutWord(out, static_cast<WORD>(item.x));
  PutWord(out, static_cast<WORD>(item.y));
  PutWord(out, static_cast<WORD>(item.cx));
  PutWord(out, static_cast<WORD>(item.cy));
  PutWord(out, item.id);
  PutDword(out, item.style);
  if (BYTE code = PredefinedClassCode(item.className)) {
    out.push_back(code);
  } else {
    PutText(out, item.className);
  }
  PutName(out, item.text);
  // The length must fit the single count byte, and exactly that many bytes must follow or the next
  // item would be read from the wrong place. With 300 bytes, 255 is written and the last 45 are
  // dropped.
  size_t extra = item.extra.size() < 255 ? item.extra.size() : 255;
  out.push_back(static_cast<BYTE>(extra));
  out.insert(out.end(), item.extra.begin(), item.extra.begin() + static_cast<long>(extra));
}

}  // namespace

std::vector<BYTE> EncodeDialogTemplate(const DialogTemplate& dialog) {
  std::vector<BYTE> out;
  // The count byte and the loop at the end share this capped value, so the header never announces
  // more items than follow.
  size_t count = dialog.items.size() < 255 ? dialog.items.size() : 255;
  PutDword(out, dialog.style);
  out.push_back(static_cast<BYTE>(count));
  PutWord(out, static_cast<WORD>(dialog.x));
  PutWord(out, static_cast<WORD>(dialog.y));
  PutWord(out, static_cast<WORD>(dialog.cx));
  PutWord(out, static_cast<WORD>(dialog.cy));
  PutName(out, dialog.menu);
  PutText(out, dialog.className);
  PutText(out, dialog.caption);
  // The parser tests the same bit, so writing the font by any other condition would shift each
  // item after it.
  if (dialog.style & kDsSetFont) {
    PutWord(out, dialog.pointSize);
    PutText(out, dialog.faceName);
  }
  for (size_t i = 0; i < count; ++i) {
    PutItem(out, dialog.items[i]);
  }
  return out;
}

}  // namespace win16::formats
