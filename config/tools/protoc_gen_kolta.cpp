// A protoc plugin that puts the user-parameter members into the generated KoltaConfig
// class (its class-scope insertion point); they are defined in KoltaUserParams.cpp.
#include <google/protobuf/compiler/code_generator.h>
#include <google/protobuf/compiler/plugin.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/printer.h>
#include <google/protobuf/io/zero_copy_stream.h>

#include <memory>

namespace {

const char kMembers[] = R"(
  // Named, typed user parameters (the userConfig list). An entry is found by a linear
  // scan in list order over the entries whose configName is present, compared exactly
  // with the whole name. A setter appends an entry with its own valueType when none is
  // found, else keeps the entry's valueType and other values. A getter copies a value
  // only when the entry exists and that typed value is present.
  UserConfig* getUserParam(const char* name);
  const UserConfig* getUserParam(const char* name) const;
  UserConfig* setUserConfigParam(const char* name, const std::string& value);
  UserConfig* setUserConfigParam(const char* name, const char* value);  // a text, not a bool
  UserConfig* setUserConfigParam(const char* name, bool value);
  UserConfig* setUserConfigParam(const char* name, double value);
  UserConfig* setUserConfigParam(const char* name, ::int32_t value);
  UserConfig* setUserConfigParam(const char* name, ::int64_t value);
  bool getUserConfigParamValue(const char* name, std::string& value) const;
  bool getUserConfigParamValue(const char* name, bool& value) const;
  bool getUserConfigParamValue(const char* name, double& value) const;
  bool getUserConfigParamValue(const char* name, ::int64_t& value) const;
  bool getUserConfigParamValue(const char* name, ::int32_t& value) const;
)";

class KoltaMembersGenerator : public google::protobuf::compiler::CodeGenerator {
public:
    bool Generate(const google::protobuf::FileDescriptor* file, const std::string&,
                  google::protobuf::compiler::GeneratorContext* context, std::string* error) const override {
        if (file->name() != "KoltaConfig.proto") return true;
        if (!file->FindMessageTypeByName("KoltaConfig") || !file->FindMessageTypeByName("UserConfig")) {
            *error = "KoltaConfig.proto lacks KoltaConfig or UserConfig";
            return false;
        }
        std::unique_ptr<google::protobuf::io::ZeroCopyOutputStream> out(
            context->OpenForInsert("KoltaConfig.pb.h", "class_scope:QUORIXSOFT.KOLTA.CONFIG.KoltaConfig"));
        google::protobuf::io::Printer printer(out.get(), '$');
        printer.PrintRaw(kMembers);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    KoltaMembersGenerator generator;
    return google::protobuf::compiler::PluginMain(argc, argv, &generator);
}
