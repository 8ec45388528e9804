/*
 * Builds the manifest's address, turns its text into a `Manifest` and writes that back as JSON.
 * Parsing tests size and nesting first, then the members one after another, and returns at the
 * first fault. Only the entry of the requested platform is examined, so a fault in another entry
 * does not matter. The record is rebuilt from the stored fields, so other platforms and unknown
 * members drop out.
 */
#include "update/manifest.h"

#include "app/identity.h"
#include "base/json_nesting.h"
#include "update/update_address.h"

namespace kivora::update {
namespace {

using nlohmann::json;

// The pointer leads into `object` and is good only while that lives unchanged. An empty text
// counts as missing, so `"notes": ""` is refused.
const json* text_member(const json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty() ? &*it : nullptr;
}

}  // namespace

std::string manifest_address(std::string_view update_host, std::string_view target, std::string_view arch) {
  std::string address(update_host);
  if (address.empty() || address.back() != '/') address += '/';
  return address + "rerod/" + std::string(target) + "/" + std::string(arch) + "/manifest.json";
}

std::string platform_key(std::string_view target, std::string_view arch) {
  return std::string(target) + "-" + std::string(arch);
}

Result<Manifest> parse_manifest(std::string_view text, std::string_view platform) {
  using R = Result<Manifest>;
  if (text.size() > kMaxManifestBytes) return R::failure("Манифест обновления больше 1 МиБ");
  // Depth is measured on the raw text, so one nested too deeply never reaches the parser.
  if (json_nesting_depth(text) > kMaxJsonDepth)
    return R::failure("Манифест обновления вложен глубже " + std::to_string(kMaxJsonDepth) + " уровней");
  // With exceptions switched off, bad syntax gives a discarded value instead of a throw.
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return R::failure("Манифест обновления не является объектом JSON");
  for (const char* name : {"version", "notes", "pub_date"}) {
    if (!text_member(document, name)) return R::failure(std::string("В манифесте обновления нет текста ") + name);
  }
  Manifest manifest;
  // The loop above has shown these members to be texts, so the conversions here and below cannot
  // throw a type error.
  manifest.version = document["version"];
  auto semver = parse_semver(manifest.version);
  if (!semver) return R::failure("Версия в манифесте обновления не по правилам: " + manifest.version);
  manifest.semver = *semver;
  manifest.date = document["pub_date"];
  manifest.notes = document["notes"];
  auto platforms = document.find("platforms");
  if (platforms == document.end() || !platforms->is_object()) return R::failure("В манифесте обновления нет platforms");
  auto entry = platforms->find(std::string(platform));
  if (entry == platforms->end() || !entry->is_object())
    return R::failure("В манифесте обновления нет сборки для " + std::string(platform));
  const json* url = text_member(*entry, "url");
  const json* signature = text_member(*entry, "signature");
  if (!url) return R::failure("В манифесте обновления нет адреса пакета");
  if (!allowed_update_address(url->get_ref<const std::string&>(), !kReleaseBuild))
    return R::failure("Адрес пакета обновления не защищён (нужен https://): " + url->get<std::string>());
  if (!signature) return R::failure("В манифесте обновления нет подписи пакета");
  manifest.platform = platform;
  manifest.url = *url;
  manifest.signature = *signature;
  return R::success(std::move(manifest));
}

json manifest_record(const Manifest& manifest) {
  // The library reads a brace list of pairs that begin with a text as an object, so `platforms`
  // becomes an object with one entry, such as `{"linux-x86_64": {"url": ..., "signature": ...}}`.
  return json{{"version", manifest.version},
              {"notes", manifest.notes},
              {"pub_date", manifest.date},
              {"platforms", {{manifest.platform, {{"url", manifest.url}, {"signature", manifest.signature}}}}}};
}

}  // namespace kivora::update
