// A hwmon chip as the driver shows it: the input cut at form feeds gives, in order, the texts of
// name, temp1_label, temp1_input, temp2_label, temp2_input, temp3_label, temp3_input, fan1_input and
// fan2_input; the files are written into a folder of their own and read as the samplers read them,
// chip by chip.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>

#include "FuzzInput.h"
#include "platform/linux/HwmonSensors.h"

namespace {

constexpr std::array<const char*, 9> fileNames = {"name",        "temp1_label", "temp1_input",
                                                  "temp2_label", "temp2_input", "temp3_label",
                                                  "temp3_input", "fan1_input",  "fan2_input"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const QTemporaryDir root;
  const QString chip = root.path() + QStringLiteral("/class/hwmon/hwmon0");
  QDir(chip).removeRecursively();
  QDir().mkpath(chip);
  const std::vector<std::string_view> texts = tw::fuzz::parts(tw::fuzz::text(data, size), fileNames.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    QFile file(chip + QLatin1Char('/') + QLatin1StringView(fileNames[i]));
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.write(texts[i].data(), static_cast<qint64>(texts[i].size()));
  }

  tw::HwmonDieSensors dies(root.path());
  for (const std::string& chip : dies.chips()) {
    for (const std::string& sensor : dies.find(chip)) dies.celsius(sensor);
  }
  tw::HwmonFans fans(root.path());
  for (const std::string& chip : fans.chips().value_or(std::vector<std::string>{})) {
    if (const std::optional<tw::FanController> controller = fans.find(chip)) {
      for (const std::string& fan : controller->fans) fans.rpm(fan);
    }
  }
  return 0;
}
