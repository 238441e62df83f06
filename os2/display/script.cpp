// The script language: parsing its lines, running its steps, and the script thread OS2_SCRIPT starts.
#include "display/automation.h"

#include "display/keys.h"
#include "display/screenshot.h"
#include "kernel/start_paths.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace os2::display {

namespace {

using Kind = ScriptStep::Kind;

// Reads one line's words and quoted texts from left to right.
class LineReader {
public:
    // Keeps a reference, not a copy: the line must outlive the reader and stay unchanged while it
    // is read.
    explicit LineReader(const std::string &line) : line_(line) {}

    // True at the end of the line or at a comment ('#' after a blank).
    bool AtEnd()
    {
        // Moves past the blanks even when the answer is no, so the character tested next is the
        // first of a word. A '#' inside a word, as in a#b, is part of that word.
        SkipBlanks();
        return pos_ >= line_.size() || line_[pos_] == '#';
    }
    bool NextIs(char ch)
    {
        SkipBlanks();
        return pos_ < line_.size() && line_[pos_] == ch;
    }
    std::optional<std::string> Word()
    {
        // A quote is refused without being consumed, so the caller can still try Text() at the
        // same place.
        if (AtEnd() || line_[pos_] == '"')
            return std::nullopt;
        size_t start = pos_;
        while (pos_ < line_.size() && !std::isspace(static_cast<unsigned char>(line_[pos_])))
            ++pos_;
        return line_.substr(start, pos_ - start);
    }
    // The text of a word that starts with ch ("#3" for '#'), without ch.
    std::optional<std::string> Prefixed(char ch)
    {
        // Goes through NextIs and not AtEnd, which would take "#3" for a comment and report the
        // end of the line. A lone '#' gives an empty text, and Number refuses that.
        if (!NextIs(ch))
            return std::nullopt;
        ++pos_;
        size_t start = pos_;
        while (pos_ < line_.size() && !std::isspace(static_cast<unsigned char>(line_[pos_])))
            ++pos_;
        return line_.substr(start, pos_ - start);
    }
    // A quoted text with \n \t \" \\ escapes; error_ says what is wrong when there is none.
    std::optional<std::string> Text()
    {
        // No quote here is not an error in itself: error_ stays empty and the position stays at
        // the next word, so callers can try another form of argument.
        if (!NextIs('"'))
            return std::nullopt;
        std::string text;
        for (++pos_; pos_ < line_.size(); ++pos_) {
            char ch = line_[pos_];
            if (ch == '"') {
                ++pos_;
                return text;
            }
            // Escape moves pos_ to the character after the backslash and appends what it stands
            // for. ch still holds the backslash, so the test below adds nothing more: for a\nb the
            // result is a, a line feed, b.
            if (ch == '\\' && !Escape(text))
                return std::nullopt;
            if (ch != '\\')
                text += ch;
        }
        // Reached when the line ran out before a closing quote; a text cannot go on in the next
        // line.
        error_ = "the text has no closing \"";
        return std::nullopt;
    }
    const std::string &error() const { return error_; }

private:
    void SkipBlanks()
    {
        while (pos_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[pos_])))
            ++pos_;
    }
    bool Escape(std::string &text)
    {
        // A backslash as the last character leaves nothing to escape, so it counts as a missing
        // quote.
        if (++pos_ >= line_.size()) {
            error_ = "the text has no closing \"";
            return false;
        }
        switch (line_[pos_]) {
        case 'n': text += '\n'; return true;
        case 't': text += '\t'; return true;
        case '"': text += '"'; return true;
        case '\\': text += '\\'; return true;
        default:
            error_ = std::string("unknown escape \\") + line_[pos_] + " in a text";
            return false;
        }
    }

    const std::string &line_;
    size_t pos_ = 0;
    std::string error_;
};

// A whole number in decimal or 0x hexadecimal, within [lo, hi].
std::optional<long> Number(const std::optional<std::string> &word, long lo, long hi)
{
    // Accepts a missing word, so callers can pass the result of Word() or Prefixed() straight in.
    if (!word || word->empty())
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    long n = std::strtol(word->c_str(), &end, 0);
    // errno catches overflow and *end trailing characters, as in 12x. The digit test refuses what
    // strtol would take, such as a sign: "-1" and "+5" are no numbers here.
    if (errno != 0 || *end != '\0' || !std::isdigit(static_cast<unsigned char>((*word)[0])) || n < lo || n > hi)
        return std::nullopt;
    return n;
}

std::optional<USHORT> Id(LineReader &in)
{
    // The upper limit is the largest USHORT, so the cast below loses nothing.
    std::optional<long> n = Number(in.Word(), 0, 0xFFFF);
    return n ? std::optional<USHORT>(static_cast<USHORT>(*n)) : std::nullopt;
}

std::optional<char> Drive(LineReader &in)
{
    std::optional<std::string> word = in.Word();
    // Exactly a letter and a colon: "a:" gives 'A', while "a" and "a:\" are refused.
    if (!word || word->size() != 2 || (*word)[1] != ':' || !std::isalpha(static_cast<unsigned char>((*word)[0])))
        return std::nullopt;
    return static_cast<char>(std::toupper(static_cast<unsigned char>((*word)[0])));
}

// Each step form: reads its arguments into step; the usage text when they do not fit.
using StepParser = const char *(*)(LineReader &in, ScriptStep &step);

const char *ParseWait(LineReader &in, ScriptStep &step)
{
    const char *pszUsage = "wait needs dialog ID, window \"TITLE\" or msgbox \"TEXT\"";
    std::optional<std::string> what = in.Word();
    // A missing word compares unequal to every name, so it ends at the usage text without a test
    // of its own.
    if (what == "dialog") {
        std::optional<USHORT> id = Id(in);
        step.kind = Kind::WaitDialog;
        // The step is filled in even when the argument is bad; that does no harm, because
        // ParseLine hands a step on only when no error was reported.
        step.id = id.value_or(0);
        return id ? nullptr : pszUsage;
    }
    if (what != "window" && what != "msgbox")
        return pszUsage;
    step.kind = what == "window" ? Kind::WaitWindow : Kind::WaitMsgBox;
    std::optional<std::string> text = in.Text();
    step.text = text.value_or("");
    return text ? nullptr : pszUsage;
}

const char *ParseClick(LineReader &in, ScriptStep &step)
{
    // The label is tried first, since Text() consumes nothing but blanks when there is no quote.
    // With a broken quote the id fails as well, and ParseLine then reports the reader's own error.
    if (std::optional<std::string> label = in.Text()) {
        step.kind = Kind::ClickLabel;
        step.text = *label;
        return nullptr;
    }
    std::optional<USHORT> id = Id(in);
    step.kind = Kind::ClickId;
    step.id = id.value_or(0);
    return id ? nullptr : "click needs a button ID or \"LABEL\"";
}

// The forms "ID "TEXT"": type, expect, dblclick.
const char *ParseIdText(LineReader &in, ScriptStep &step, const char *pszUsage)
{
    std::optional<USHORT> id = Id(in);
    // The text is read only after a good id, so a line with a bad id gets the usage text and not a
    // complaint about its quotes.
    std::optional<std::string> text = id ? in.Text() : std::nullopt;
    step.id = id.value_or(0);
    step.text = text.value_or("");
    return text ? nullptr : pszUsage;
}

const char *ParseType(LineReader &in, ScriptStep &step)
{
    step.kind = Kind::Type;
    return ParseIdText(in, step, "type needs an entry field ID and a \"TEXT\"");
}

const char *ParseExpect(LineReader &in, ScriptStep &step)
{
    step.kind = Kind::Expect;
    return ParseIdText(in, step, "expect needs a control ID and a \"TEXT\"");
}

const char *ParseDblClick(LineReader &in, ScriptStep &step)
{
    step.kind = Kind::DoubleClick;
    return ParseIdText(in, step, "dblclick needs a list box ID and an \"ITEM\"");
}

const char *ParseSelect(LineReader &in, ScriptStep &step)
{
    const char *pszUsage = "select needs a list box ID and an \"ITEM\" or #N";
    std::optional<USHORT> id = Id(in);
    if (!id)
        return pszUsage;
    step.id = *id;
    if (std::optional<std::string> item = in.Text()) {
        step.kind = Kind::SelectItem;
        step.text = *item;
        return nullptr;
    }
    // The limit is the largest SHORT, the type in which list box indexes travel.
    std::optional<long> n = Number(in.Prefixed('#'), 0, 0x7FFF);
    step.kind = Kind::SelectIndex;
    step.number = static_cast<int>(n.value_or(0));
    return n ? nullptr : pszUsage;
}

const char *ParseKeys(LineReader &in, ScriptStep &step)
{
    step.kind = Kind::Key;
    // All words up to the end or a comment are keys. A quoted text makes Word() return nothing
    // while AtEnd() is still false, and the error return then ends the loop.
    while (!in.AtEnd()) {
        std::optional<std::string> name = in.Word();
        // Names are checked while parsing, so a misspelt key stops the script before its first
        // step runs.
        if (!name || !ParseKey(*name))
            return "key needs key names: Enter Esc Tab Backtab Up Down Home End F1 ... Alt+R Ctrl+X ...";
        step.keys.push_back(*name);
    }
    return step.keys.empty() ? "key needs one or more keys" : nullptr;
}

const char *ParseInsert(LineReader &in, ScriptStep &step)
{
    std::optional<char> drive = Drive(in);
    // The number must follow a good drive and fit a USHORT, to which RunStep casts it.
    std::optional<long> n = drive ? Number(in.Word(), 1, 0xFFFF) : std::nullopt;
    step.kind = Kind::Insert;
    step.drive = drive.value_or(0);
    step.number = static_cast<int>(n.value_or(0));
    return n ? nullptr : "insert needs a drive X: and a medium number from 1";
}

const char *ParseEject(LineReader &in, ScriptStep &step)
{
    std::optional<char> drive = Drive(in);
    step.kind = Kind::Eject;
    step.drive = drive.value_or(0);
    return drive ? nullptr : "eject needs a drive X:";
}

const char *ParseScreenshot(LineReader &in, ScriptStep &step)
{
    // A path with blanks needs quotes, where backslashes are escapes and must be doubled; a bare
    // word is taken as it stands.
    std::optional<std::string> path = in.NextIs('"') ? in.Text() : in.Word();
    step.kind = Kind::Screenshot;
    step.text = path.value_or("");
    return path && !path->empty() ? nullptr : "screenshot needs a FILE.png";
}

const char *ParseTimeout(LineReader &in, ScriptStep &step)
{
    std::optional<std::string> word = in.Word();
    char *end = nullptr;
    double seconds = word ? std::strtod(word->c_str(), &end) : -1;
    step.kind = Kind::Timeout;
    step.seconds = seconds;
    // word is tested first because end stays null without one. The range also refuses "nan" and
    // "inf", which strtod accepts, and keeps the later conversion to milliseconds well within its
    // type.
    return word && *end == '\0' && seconds >= 0 && seconds <= 86400 ? nullptr : "timeout needs SECONDS from 0 to 86400";
}

struct StepForm {
    const char *pszName;
    StepParser parse;
};

// Names are matched exactly, lower case included. A new step needs an entry here, a Kind and a
// case in RunStep.
constexpr StepForm kForms[] = {
    {"wait", ParseWait},       {"click", ParseClick},       {"type", ParseType},     {"key", ParseKeys},
    {"select", ParseSelect},   {"dblclick", ParseDblClick}, {"expect", ParseExpect}, {"insert", ParseInsert},
    {"eject", ParseEject},     {"screenshot", ParseScreenshot}, {"timeout", ParseTimeout},
};

// One line: its step, or the error text (without the "script:LINE: " in front).
std::optional<ScriptStep> ParseLine(const std::string &line, int lineNo, std::string &error)
{
    LineReader in(line);
    std::optional<std::string> name = in.Word();
    for (const StepForm &form : kForms) {
        if (name != form.pszName)
            continue;
        ScriptStep step;
        step.line = lineNo;
        const char *pszUsage = form.parse(in, step);
        // The reader's error goes before the usage text because it is more precise: an unknown
        // escape is named as such. Leftover words are looked for only when the arguments
        // themselves were good.
        if (!in.error().empty())
            error = in.error();
        else if (pszUsage != nullptr)
            error = pszUsage;
        else if (!in.AtEnd())
            error = "more than " + *name + " takes at the end of the line";
        else
            return step;
        return std::nullopt;
    }
    error = "unknown step \"" + name.value_or("") + "\"";
    return std::nullopt;
}

// Ends the program with status 70 when a step has not come back long after its timeout: a
// step that waits on a program that never answers must not hang the run.
class StepWatch {
public:
    // The thread is detached and holds its own share of the state, so it may outlive this object.
    // The path is set before the thread starts and is not changed after, so reading it needs no
    // care.
    explicit StepWatch(std::string path) : state_(std::make_shared<State>())
    {
        state_->path = std::move(path);
        std::thread([state = state_] { Watch(*state); }).detach();
    }
    ~StepWatch()
    {
        // Tells the thread to leave but does not wait for it.
        std::lock_guard lock(state_->mutex);
        state_->fDone = true;
        state_->cv.notify_all();
    }
    StepWatch(const StepWatch &) = delete;
    StepWatch &operator=(const StepWatch &) = delete;

    void Begin(const ScriptStep &step)
    {
        std::lock_guard lock(state_->mutex);
        state_->line = step.line;
        // With the initial 10 seconds the limit is 12 seconds from now. One deadline covers the
        // whole line, however many keys it names.
        state_->deadline = std::chrono::steady_clock::now() + kGrace +
                           std::chrono::milliseconds(static_cast<long long>(state_->seconds * 1000.0));
        // Comes after the deadline is set, so a timeout step is itself measured by the old value
        // and the new one counts from the next step.
        if (step.kind == Kind::Timeout)
            state_->seconds = step.seconds;
    }
    void End()
    {
        std::lock_guard lock(state_->mutex);
        state_->line = 0;
    }

private:
    // The margin lets a step report its own timeout first, with what it awaited; the watch acts
    // only when the step does not return even then.
    static constexpr auto kGrace = std::chrono::seconds(2);

    struct State {
        std::string path;
        std::mutex mutex;
        std::condition_variable cv;
        bool fDone = false;
        // 0 means that no step is running, which cannot be mistaken for a line because lines count
        // from 1.
        int line = 0;
        // Must equal the timeout an Automation starts with (10000 ms); a longer one there would
        // let the watch end steps that are still allowed to wait.
        double seconds = 10;
        std::chrono::steady_clock::time_point deadline;
    };

    static void Watch(State &state)
    {
        std::unique_lock lock(state.mutex);
        while (!state.fDone) {
            if (state.line != 0 && std::chrono::steady_clock::now() >= state.deadline) {
                std::fprintf(stderr, "script:%d: the step did not finish in time: the program does not answer\n",
                             state.line);
                // Called directly and not through Automation::Screenshot, which first waits for
                // idleness and might never return here.
                WriteScreenshot(state.path + ".failed.png");
                std::fflush(nullptr);
                // Leaves without destructors or exit handlers, which could block on the thread
                // that hangs. Buffered output would be lost with them, hence the flush before.
                std::_Exit(70);
            }
            // Gives up the mutex while waiting, which is when Begin and End can get in. They do
            // not notify, so the regular wake-up is what notices an overdue step, within about 100
            // ms.
            state.cv.wait_for(lock, std::chrono::milliseconds(100));
        }
    }

    std::shared_ptr<State> state_;
};

}  // namespace

ParsedScript ParseScript(const std::string &source)
{
    ParsedScript script;
    std::istringstream lines(source);
    std::string line;
    for (int lineNo = 1; std::getline(lines, line); ++lineNo) {
        // getline splits at the line feed only and the file is read as binary, so lines ending in
        // CR LF still carry the CR.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank and comment lines yield no step but are counted, so line numbers in messages match
        // the file.
        if (LineReader(line).AtEnd())
            continue;
        std::string error;
        if (std::optional<ScriptStep> step = ParseLine(line, lineNo, error)) {
            script.steps.push_back(std::move(*step));
        } else {
            script.error = "script:" + std::to_string(lineNo) + ": " + error;
            // A bad line anywhere leaves no steps at all, so a script is never run halfway up to
            // its error.
            script.steps.clear();
            return script;
        }
    }
    return script;
}

StepResult RunStep(Automation &automation, const ScriptStep &step)
{
    switch (step.kind) {
    case Kind::WaitDialog: return automation.WaitDialog(step.id);
    case Kind::WaitWindow: return automation.WaitWindow(step.text);
    case Kind::WaitMsgBox: return automation.WaitMsgBox(step.text);
    case Kind::ClickId: return automation.Click(step.id);
    case Kind::ClickLabel: return automation.Click(step.text);
    case Kind::Type: return automation.Type(step.id, step.text);
    case Kind::SelectItem: return automation.Select(step.id, step.text);
    case Kind::SelectIndex: return automation.Select(step.id, step.number);
    case Kind::DoubleClick: return automation.DoubleClick(step.id, step.text);
    case Kind::Expect: return automation.Expect(step.id, step.text);
    case Kind::Insert: return automation.Insert(step.drive, static_cast<USHORT>(step.number));
    case Kind::Eject: return automation.Eject(step.drive);
    case Kind::Screenshot: return automation.Screenshot(step.text);
    case Kind::Timeout: automation.SetTimeout(step.seconds); return {};
    case Kind::Key:
        // The keys are played in order, and the first failure drops the rest.
        for (const std::string &key : step.keys)
            if (StepResult r = automation.Key(key); !r)
                return r;
        return {};
    }
    // Reached only with a value outside the enumeration, as every Kind has a case that returns.
    return {false, "unknown step"};
}

bool RunScript(const std::string &scriptPath)
{
    // Resolved once, so the script and its failure screenshot lie side by side even when the
    // working directory changes during the run.
    const std::string path = FromStartDirectory(scriptPath);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "script:0: the script %s cannot be read\n", path.c_str());
        return false;
    }
    std::ostringstream source;
    source << in.rdbuf();
    ParsedScript script = ParseScript(source.str());
    if (!script.error.empty()) {
        std::fprintf(stderr, "%s\n", script.error.c_str());
        return false;
    }
    // Created only after the script has parsed without error, because its constructor already
    // announces that someone drives the program.
    Automation automation;
    StepWatch watch(path);
    for (const ScriptStep &step : script.steps) {
        watch.Begin(step);
        StepResult r = RunStep(automation, step);
        // Ends the timing before the result is handled, so writing the message and the screenshot
        // cannot trip the watch.
        watch.End();
        if (!r) {
            std::fprintf(stderr, "script:%d: %s\n", step.line, r.failure.c_str());
            WriteScreenshot(path + ".failed.png");
            return false;
        }
    }
    return true;
}

void StartAutomationIfScripted()
{
    static std::once_flag once;
    // The variable is looked at in the first call only, so setting it later has no effect.
    std::call_once(once, [] {
        const char *pszScript = std::getenv("OS2_SCRIPT");
        if (pszScript == nullptr || *pszScript == '\0')
            return;
        // The steps wait for windows to react, which the calling thread could not do if it were
        // busy running them. The path is copied because the environment's string may change.
        std::thread([path = std::string(pszScript)] {
            // A script that succeeds ends only its own thread; the program runs on.
            if (RunScript(path))
                return;
            std::fflush(nullptr);
            std::_Exit(70);
        }).detach();
    });
}

}  // namespace os2::display
