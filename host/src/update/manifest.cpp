#include "update/manifest.h"

namespace kivora::update {
namespace {

using nlohmann::json;

const json* text_member(const json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty() ? &*it : nullptr;
}

bool web_address(const std::string& text) { return text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0; }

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
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return R::failure("Манифест обновления не является объектом JSON");
  for (const char* name : {"version", "notes", "pub_date"}) {
    if (!text_member(document, name)) return R::failure(std::string("В манифесте обновления нет текста ") + name);
  }
  Manifest manifest;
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
  if (!url || !web_address(*url)) return R::failure("В манифесте обновления нет адреса пакета");
  if (!signature) return R::failure("В манифесте обновления нет подписи пакета");
  manifest.url = *url;
  manifest.signature = *signature;
  manifest.raw = std::move(document);
  return R::success(std::move(manifest));
}

}  // namespace kivora::update
