// Runs a fuzz target over kept inputs, without the fuzzer: every file below each folder named on
// the command line, one after another. A fault or a property that does not hold ends the run.
//   replay_TARGET FOLDER...
#include <QDirIterator>
#include <QFile>
#include <QTextStream>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    QTextStream out(stdout);
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        QDirIterator it(QString::fromLocal8Bit(argv[i]), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) {
                out << "cannot read " << f.fileName() << Qt::endl;
                return 1;
            }
            const QByteArray bytes = f.readAll();
            out << f.fileName() << Qt::endl;
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++inputs;
        }
    }
    out << inputs << " inputs" << Qt::endl;
    return inputs > 0 ? 0 : 1;
}
