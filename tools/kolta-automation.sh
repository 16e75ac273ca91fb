#!/usr/bin/env bash
# Drives a running viewer through its automation interface on the session bus (gdbus).
#
#   kolta-automation.sh MEMBER [ARG...]     call a method: Open /path/model.kaf, GetModelViewList,
#                                           SetModelViewByID 16777219, Save /path/copy.kaf false
#   kolta-automation.sh --get PROPERTY      read a property (Src, ModelView, IsActivateEvent, ...)
#   kolta-automation.sh --set PROPERTY VALUE   write one; VALUE in GVariant text ("'text'", true, 3)
#   kolta-automation.sh --wait [SECONDS]    wait until a viewer serves the bus name
#   kolta-automation.sh --introspect        the interface description (XML)
#   kolta-automation.sh --monitor           print the viewer's events as they come
#   kolta-automation.sh --preview FILE      write the model's 1280x1280 preview picture as PNG
#
# Arguments of methods are GVariant text; a plain word or path where a string is expected is
# taken as that string. KOLTA_SERVICE names another viewer (com.quorixsoft.Kolta.instance<pid>).
set -euo pipefail

service=${KOLTA_SERVICE:-com.quorixsoft.Kolta}
path=/com/quorixsoft/Kolta/Document
interface=com.quorixsoft.Kolta.IKolta

if [ $# -lt 1 ]; then
  sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi

member=$1
shift
case "$member" in
  --get)
    exec gdbus call --session --dest "$service" --object-path "$path" \
      --method org.freedesktop.DBus.Properties.Get "$interface" "$1"
    ;;
  --set)
    exec gdbus call --session --dest "$service" --object-path "$path" \
      --method org.freedesktop.DBus.Properties.Set "$interface" "$1" "<$2>"
    ;;
  --wait)
    exec gdbus wait --session --timeout "${1:-60}" "$service"
    ;;
  --introspect)
    exec gdbus introspect --session --dest "$service" --object-path "$path" --xml
    ;;
  --monitor)
    exec gdbus monitor --session --dest "$service" --object-path "$path"
    ;;
  --preview)
    exec gdbus call --session --dest "$service" --object-path "$path" \
      --method com.quorixsoft.Kolta.Embedding.ExportPreview "$1"
    ;;
  *)
    exec gdbus call --session --dest "$service" --object-path "$path" --method "$interface.$member" "$@"
    ;;
esac
